#pragma once
// An exclusive lock on the files of one index, so that two index runs (or a run and a
// search that rebuilds the data file) never write them at the same time. The lock is
// held on a small hidden file beside the index file for as long as the object lives and
// the file is removed with it; the system drops the lock when the process ends, however
// it ends (a file left by a crash is simply locked again).

#include <string>

namespace trovella {

class OutputLock {
public:
    OutputLock() = default;
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    enum class Result {
        Locked,     // this object holds the lock
        Busy,       // another run holds it: refuse at once
        NoLockFile, // the folder takes no lock file (read-only, missing): nothing to guard
    };
    // Tries to take the lock for the files of indexFile, without waiting.
    Result TryLock(const std::string& indexFile);
    void Unlock();

private:
    int fd_ = -1;
    std::string path_;
};

// The lock file of an index file: ".NAME.lock" in its folder.
std::string LockFilePathFor(const std::string& indexFile);

} // namespace trovella
