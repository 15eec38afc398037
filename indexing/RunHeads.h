#pragma once
// What the lists of found files show of each file of an index run, gathered for the
// index's companion in file order: read with the file's words, or, for a file whose
// words come from the store, taken from the companion of the last run when that run read
// the same top folder and the file has the whole stamp it had then (a relative path,
// size and time can belong to another file).

#include "base/FileStamp.h"
#include "base/MappedFile.h"
#include "indexing/Companion.h"

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovella {

class RunHeads {
public:
    // start: when the run began. A file changed less than settle before it keeps no head:
    // a write within the file system's clock tick could leave its time as it was.
    RunHeads(std::chrono::system_clock::time_point start, std::chrono::nanoseconds settle)
        : start_(start), settle_(settle) {}

    // The companion the last run left at path, for AddUnchanged; none when it cannot be
    // read or the last run read another top folder than topFolder.
    void LoadLast(const std::string& path, std::string_view topFolder);
    // The head read with the words of a file that had walkStamp when the walk met it.
    void AddRead(const StoredHead& head, const FileStamp& walkStamp);
    // The head of an unchanged file (full path and relative path) with its stamp: the last
    // run's, or read now.
    void AddUnchanged(const std::string& path, std::string_view relative, const FileStamp& stamp);

    std::vector<StoredHead>& Heads() { return heads_; }

private:
    bool Settled(const FileStamp& stamp) const { return stamp.SettledBefore(start_, settle_); }

    std::chrono::system_clock::time_point start_;
    std::chrono::nanoseconds settle_;
    std::vector<StoredHead> heads_;
    MappedFile lastFile_;
    Companion last_;
    std::unordered_map<std::string_view, std::size_t> lastFiles_; // into last_
};

} // namespace trovella
