#pragma once
// An exclusive lock on the files of one index, so that two index runs (or a run and a
// search that rebuilds the data file) never write them at the same time. The lock is
// held on a small hidden file beside the index file for as long as the object lives and
// the file is removed with it; the system drops the lock when the process ends, however
// it ends (a file left by a crash is simply locked again).
//
// A search takes the searches' lock before the files' lock and holds both while it writes:
// searches then write one at a time and wait for each other, and a search that holds the
// searches' lock and finds the files' lock busy knows that an index run holds it.

#include <string>

namespace trovella {

class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    enum class Kind {
        Files,    // the index's files: an index run, or a search that writes one of them
        Searches, // searches that write a file of the index, one at a time
    };
    enum class Result {
        Locked,     // this object holds the lock
        Busy,       // another run holds it: refuse at once
        NoLockFile, // the folder takes no lock file (read-only, missing): nothing to guard
    };
    // Tries to take the lock of kind for the files of indexFile, without waiting.
    Result TryLock(const std::string& indexFile, Kind kind = Kind::Files);
    void Unlock();

private:
    int fd_ = -1;
    std::string path_;
};

// The lock file of an index file: ".NAME.lock" in its folder (".NAME.search.lock" for the
// searches' lock).
std::string LockFilePathFor(const std::string& indexFile,
                            OutputLock::Kind kind = OutputLock::Kind::Files);

} // namespace trovella
