#pragma once
// The subcommands of trvl. Each takes its arguments (after the subcommand's name)
// and returns the process exit status: 0 success, 1 the operation failed, 2 bad
// usage or the program cannot run it.

#include <string>
#include <vector>

namespace trovella::cli {

using Args = std::vector<std::string>;

int Squeeze(const Args& args);
int Unsqueeze(const Args& args);
int Settings(const Args& args);
int Index(const Args& args);
int ListFiles(const Args& args);
int List(const Args& args);
int Search(const Args& args);
int Verify(const Args& args);

} // namespace trovella::cli
