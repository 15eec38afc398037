#pragma once
// The program's folder: where trovella, trvl, libsqueeze.so, trvl.dat and cwds.txt
// live side by side.

#include <string>

namespace trovella {

// The folder of the running executable, without a trailing separator; "" when the
// platform cannot tell.
std::string ProgramFolder();

// Joins a folder and a file name, inserting the platform separator unless the
// folder already ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace trovella
