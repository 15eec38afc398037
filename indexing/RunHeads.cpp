/*
 * Builds one StoredHead per file in call order for the companion. LoadLast indexes the last run's
 * companion by relative path. AddUnchanged reuses a head from it only when the stamp fits, and
 * otherwise reads the head again. A head that does not fit its stamp, or whose file has not
 * settled before the run started, is replaced by an empty StoredHead, so each file still takes
 * exactly one entry.
 */
#include "indexing/RunHeads.h"

#include "documents/FoundFileHead.h"

#include <cstdint>

namespace trovella {

void RunHeads::LoadLast(const std::string& path, std::string_view topFolder) {
    lastFiles_.clear();
    // On any failure lastFiles_ stays empty, so every AddUnchanged reads the head afresh.
    if (!lastFile_.Open(path, kMaxCompanionSize, true).ok() || !last_.Parse(lastFile_.Bytes()) ||
        last_.TopFolder() != topFolder)
        return;
    lastFiles_.reserve(last_.NumFiles());
    for (std::size_t i = 0; i < last_.NumFiles(); ++i)
        lastFiles_.emplace(last_.File(i), i);
}

void RunHeads::AddRead(const StoredHead& head, const FileStamp& walkStamp) {
    heads_.push_back(head);
    StoredHead& added = heads_.back();
    // An empty head is still kept, so the entries stay in file order.
    if (!added.Fits(walkStamp) || !Settled(walkStamp))
        added = StoredHead{};
}

void RunHeads::AddUnchanged(const std::string& path, std::string_view relative,
                            const FileStamp& stamp) {
    StoredHead head;
    if (const auto it = lastFiles_.find(relative);
        it != lastFiles_.end() && last_.Head(it->second, head) && head.Fits(stamp)) {
        heads_.push_back(std::move(head));
        return;
    }
    head.head = ReadFoundHead(path);
    FileStamp after;
    // The file is stamped again after reading. A different stamp means it changed during the read,
    // and the head is dropped.
    if (HeadWasRead(head.head) && StampFile(path, after) && after == stamp && Settled(stamp)) {
        head.read = true;
        head.stamp = stamp;
    } else {
        head = StoredHead{};
    }
    heads_.push_back(std::move(head));
}

} // namespace trovella
