#pragma once
// The whole check of an index (trvl verify): the index file is decompressed and read to
// its last row, then every row of its data file and everything in its companion is held
// against it. A search checks only what it reads; this reads everything.
//
// Only the companion its index run wrote proves the index file whole: it holds the
// checksum of the file the run compressed. Without it (copied without it, or replaced by
// one a search made from the index text) a damaged byte that leaves the text well-formed
// cannot be seen, and the verification says so.

#include <string>
#include <vector>

namespace trovella {

struct IndexFinding {
    bool fault = false;    // a fault, as against what was found to be in order
    bool unproven = false; // what could not be checked, and why
    std::string text;      // one line, UTF-8 (paths as the file system has them)
};

struct IndexVerification {
    // True when the index can be searched and nothing found is a fault.
    bool sound = false;
    // True when the companion its index run wrote proves the index file whole.
    bool proven = false;
    // What was found, part by part: the index file, the data file, the companion.
    std::vector<IndexFinding> findings;
};

// Checks the index file at indexFile with its data file and companion (beside it, or in
// the user's cache folder for an index in a folder that takes no new files).
IndexVerification VerifyIndex(const std::string& indexFile);

} // namespace trovella
