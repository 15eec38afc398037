// Bytes -> the body of an index's companion, behind a header whose checksums match (as a
// crafted file could have it). Reading it must refuse it or serve every file, word, row
// check and head without reading outside it.

#include "base/ByteCoding.h"
#include "base/Hashing.h"
#include "indexing/Companion.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trovella;
    // The first two bytes are the numbers of files and words; the rest is the body.
    if (size < 2)
        return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string file = "TRVLCOMP";
    PutFixed(file, 2, 4);
    file.append(4 + 6 * 8 + 8, '\0'); // kept field, the index file's mark, text length
    PutFixed(file, data[0], 4);
    PutFixed(file, data[1], 4);
    PutFixed(file, body.size(), 8);
    PutFixed(file, Checksum64(body), 8);
    PutFixed(file, Checksum64(file), 8);
    file += body;

    Companion companion;
    if (!companion.Parse(file))
        return 0;
    std::size_t total = companion.Title().size();
    for (std::size_t i = 0; i < companion.NumFiles(); ++i) {
        total += companion.File(i).size();
        StoredHead stored;
        if (companion.Head(i, stored))
            total += stored.head.title.size() + stored.head.firstText.size() +
                     stored.head.description.size();
    }
    for (std::size_t k = 0; k < companion.NumWords(); ++k)
        total += companion.Word(k).size() + companion.WordRow(k) +
                 companion.RowCheck(static_cast<std::uint32_t>(k + 1));
    total += companion.LowerBound("m") + companion.TopFolder().size();
    return total == 0xFFFFFFFF ? 1 : 0;
}
