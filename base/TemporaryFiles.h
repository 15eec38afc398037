#pragma once
// The temporary files in which the program writes a file before it takes its place:
// their names, and the clearing of those left behind by processes that were killed
// before they could remove them.

#include <chrono>
#include <string>

namespace trovella {

// A name in the folder of target for a new file that is to take target's place once it
// is complete: ".trvl-PID-MACHINE-RANDOM.tmp", with this process's id, a tag of this
// machine (MachineTag) and a random part. A process that was killed, or one of another
// machine, may have left a file of the same name; the creator tries another name then.
std::string TemporaryPathBeside(const std::string& target);

// Eight hexadecimal digits that tell this machine, this boot of it and this set of
// process ids (a container has its own) from any other that may share a folder: the
// process ids of a temporary's name mean something only where this tag is the same.
const std::string& MachineTag();

// Removes from folder the temporary files that dead processes left there: this
// program's (TemporaryPathBeside's names and those of earlier versions,
// ".trvl-PID-N.tmp") and the squeeze library's (".squeeze-PID-….tmp"). Nothing else is
// touched. Returns the number removed. The rule is at its definition.
int RemoveLeftoverTemporaries(const std::string& folder, std::chrono::system_clock::time_point now =
                                                             std::chrono::system_clock::now());

} // namespace trovella
