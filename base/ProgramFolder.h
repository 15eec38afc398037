#pragma once
// Where the program's own files lie. In the build folder everything lies side by side in
// the program's folder: trovella, trvl, libsqueeze.so, the document readers, trvl.dat,
// cwds.txt and the manual. Installed, the programs are in PREFIX/bin, the libraries in
// PREFIX/lib/trovella and the data in PREFIX/share/trovella; the prefix is found from the
// program's own path, so that an installed tree can be moved as a whole.

#include <string>

namespace trovella {

// The folder of the running executable, without a trailing separator; "" when the
// platform cannot tell.
std::string ProgramFolder();

// The folder of trvl.dat, cwds.txt and the manual: the program's folder when trvl.dat
// lies there, else the installed data folder beside it.
std::string ProgramDataFolder();

// The folder of libsqueeze.so and the document readers' module: the program's folder
// when the squeeze library lies there, else the installed library folder beside it.
std::string ProgramLibraryFolder();

// Joins a folder and a file name, inserting the platform separator unless the
// folder already ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace trovella
