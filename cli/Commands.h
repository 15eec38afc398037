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

// A usage error: "trvl: PROBLEM" (naming the option or argument at fault as given) and
// the usage text on standard error. Returns 2, the exit status of bad usage.
int UsageError(const std::string& problem, const std::string& usage);

} // namespace trovella::cli
