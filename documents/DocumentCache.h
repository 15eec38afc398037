#pragma once
// The extracted text of documents, kept in the user's cache folder: extracting a PDF or
// an Office file costs far more than reading a text file, and a search that confirms a
// phrase or cuts extracts needs the text again. An entry belongs to one state of one
// file (its path and whole stamp: size, modification and change time, inode, device): a
// changed document is extracted anew, and so is one whose entry fails its checksum. The
// folder is held under a size cap; the entries used least recently go first.

#include "base/FileStamp.h"
#include "base/Status.h"
#include "documents/DocumentText.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace trovella {

class DocumentCache {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = 512ull << 20;
    // A document changed less than this before it was read is not kept: a write within
    // the file system's clock tick after the read would leave its stamp as it was, and
    // the old text would be served for the new content. (The run store keeps no such
    // file either, with the same margin.)
    static constexpr std::chrono::nanoseconds kDefaultSettle = std::chrono::seconds(2);

    // folder: where the entries live; "" for "Quillon Systems/documents" in the user's
    // cache folder. With no usable folder the cache keeps nothing and only extracts.
    explicit DocumentCache(std::string folder = "", std::uint64_t maxBytes = kDefaultMaxBytes,
                           std::chrono::nanoseconds settle = kDefaultSettle);

    // The text of the document at path: from its entry when there is one for the file as
    // it is now, else read (ReadDocument) and kept. A document that cannot be read is
    // not kept, so that the reason is told again next time.
    Status Get(const std::string& path, DocumentKind kind, DocumentText& out,
               const DocumentLimits& limits = {});

    // What identifies the file: its path and its whole stamp. An entry is kept under it
    // and the limits the text was read with (a text cut at a smaller cap is no text for
    // a read with a larger one).
    static std::string KeyOf(const std::string& path, const FileStamp& stamp);

    // Drops the entry of the document at path as it is now (read with limits), so that
    // the next Get reads the document again: a file changed without a change to its size
    // or times (through a shared memory map) would otherwise keep its old text.
    void Forget(const std::string& path, const DocumentLimits& limits = {});

    // The margin of kDefaultSettle, for tests whose documents are all new.
    void SetSettle(std::chrono::nanoseconds settle) { settleNs_ = settle.count(); }

    // Entries read from the cache and documents extracted, since this object was made.
    int Hits() const { return hits_; }
    int Extractions() const { return extractions_; }

    // The cache of this user, shared by everything in the program that reads documents.
    // Get may be called from several threads at once.
    static DocumentCache& User();

private:
    bool Load(const std::string& entry, const std::string& key, DocumentText& out) const;
    void Keep(const std::string& entry, const std::string& key, const DocumentText& text);
    // Removes the entries used least recently while the folder is over its cap, and the
    // temporaries of entries whose writers were killed; returns the bytes left.
    std::uint64_t Evict() const;

    std::string folder_;
    std::uint64_t maxBytes_;
    std::atomic<std::int64_t> settleNs_;
    // The folder's size as last counted plus what was kept since: the folder is counted
    // again only when this passes the cap, not after every entry.
    std::mutex sizeMutex_;
    std::uint64_t knownBytes_ = 0;
    bool counted_ = false;

    std::atomic<int> hits_ = 0;
    std::atomic<int> extractions_ = 0;
};

} // namespace trovella
