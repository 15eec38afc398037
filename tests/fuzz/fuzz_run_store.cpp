// Bytes -> the body of a re-run store, behind a header whose checksum matches (as
// another program, or a damaged disk by chance, could leave one). Loading must refuse or accept it
// without reading outside it, and an accepted store's words must replay into a lexicon.

#include "base/ByteCoding.h"
#include "base/Hashing.h"
#include "indexing/Lexicon.h"
#include "indexing/RunStore.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trovella;
    // The first byte tells how many of the next bytes are the words; after them comes
    // the key "k", then the rest.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string rest = bytes.empty() ? "" : bytes.substr(1);
    const std::size_t n = bytes.empty() ? 0 : std::min<std::size_t>(data[0], rest.size());
    const std::string words = rest.substr(0, n);
    const std::string body = words + "\x01k" + rest.substr(n);
    std::string file = "TRVLSTOR";
    PutFixed(file, 2, 4);
    PutFixed(file, words.size(), 8);
    PutFixed(file, body.size(), 8);
    // The header's checksum covers its fields and the body's checksum.
    std::string covered = file;
    PutFixed(covered, Checksum64(body), 8);
    PutFixed(file, Checksum64(covered), 8);
    file += body;
    RunStore store("", "k", std::chrono::seconds(2));
    if (store.LoadBytes(file)) {
        Lexicon lexicon;
        lexicon.StartRun();
        // Paths are whatever the bytes named; a few likely ones are tried.
        for (const char* path : {"", "a", "/a", "/top/a.txt"}) {
            lexicon.StartFileCounts();
            store.ReplayWords(path, lexicon);
        }
    }
    return 0;
}
