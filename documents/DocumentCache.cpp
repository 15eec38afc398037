#include "documents/DocumentCache.h"

#include "base/FileStamp.h"
#include "base/FileSystemQueries.h"
#include "base/Hashing.h"
#include "base/PathNames.h"
#include "base/ProgramFolder.h"
#include "base/ReplaceFile.h"
#include "base/TemporaryFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace trovella {

namespace fs = std::filesystem;

namespace {

// Entries keyed by the whole stamp and checked by their checksum. Those of the format
// before, keyed without the change time and unchecked, bear another magic (and lie under
// other names): they are never read, and go with the cap.
constexpr std::string_view kMagic = "TRVLDOC2\n";
constexpr std::size_t kChecksumDigits = 16;
constexpr const char* kExtension = ".trvldoc";

// What identifies the file at path as it is now; "" when it cannot be known.
std::string KeyOfFile(const std::string& path, FileStamp* stamp = nullptr) {
    FileStamp s;
    bool regular = false;
    if (!StampFile(path, s, &regular) || !regular)
        return "";
    if (stamp)
        *stamp = s;
    return DocumentCache::KeyOf(path, s);
}

// The limits a text was read with, before the file's key.
std::string ReadWith(const DocumentLimits& limits) {
    return "limits " + std::to_string(limits.maxInflatedBytes) + ' ' +
           std::to_string(limits.maxTextBytes) + ' ' + std::to_string(limits.maxMemoryBytes) + '\n';
}

// The entry of the file with this key; "" without a folder or a key.
std::string EntryPath(const std::string& folder, const std::string& key) {
    return folder.empty() || key.empty() ? "" : JoinPath(folder, HexOf(Fnv1a64(key)) + kExtension);
}

void PutField(std::string& out, const std::string& field) {
    out += std::to_string(field.size());
    out += '\n';
    out += field;
}

bool GetField(std::string_view& in, std::string& field) {
    const std::size_t newline = in.find('\n');
    if (newline == std::string_view::npos || newline == 0 || newline > 20)
        return false;
    std::uint64_t size = 0;
    for (const char c : in.substr(0, newline)) {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + static_cast<std::uint64_t>(c - '0');
    }
    in.remove_prefix(newline + 1);
    if (size > in.size())
        return false;
    field.assign(in.substr(0, size));
    in.remove_prefix(size);
    return true;
}

} // namespace

DocumentCache::DocumentCache(std::string folder, std::uint64_t maxBytes,
                             std::chrono::nanoseconds settle)
    : folder_(std::move(folder)), maxBytes_(maxBytes), settleNs_(settle.count()) {
    if (folder_.empty()) {
        // GetCacheFilePath makes the folder; the name given is only a probe.
        const std::string probe = GetCacheFilePath("probe", "Quillon Systems/documents");
        folder_ = probe.empty() ? "" : FolderPart(probe);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::create_directories(folder_, ignored);
        if (!fs::is_directory(folder_, ignored))
            folder_.clear();
    }
}

std::string DocumentCache::KeyOf(const std::string& path, const FileStamp& stamp) {
    // The change time too: a file rewritten to the same size with its modification time
    // put back (touch -r, cp -p, rsync -t, tar) differs from before only in that.
    return path + '\n' + std::to_string(stamp.size) + ' ' + std::to_string(stamp.modifiedNs) + ' ' +
           std::to_string(stamp.changedNs) + ' ' + std::to_string(stamp.inode) + ' ' +
           std::to_string(stamp.device);
}

DocumentCache& DocumentCache::User() {
    static DocumentCache cache;
    return cache;
}

Status DocumentCache::Get(const std::string& path, DocumentKind kind, DocumentText& out,
                          const DocumentLimits& limits) {
    const auto start = std::chrono::system_clock::now();
    FileStamp stamp;
    const std::string file = KeyOfFile(path, &stamp);
    const std::string key = file.empty() ? "" : ReadWith(limits) + file;
    const std::string entry = EntryPath(folder_, key);
    if (!entry.empty() && Load(entry, key, out)) {
        ++hits_;
        return Status::Ok();
    }
    ++extractions_;
    Status status = ReadDocument(path, kind, out, limits);
    // The file may have changed while it was read: keep it only as it was before.
    if (status.ok() && !entry.empty() &&
        stamp.SettledBefore(start, std::chrono::nanoseconds(settleNs_.load())) &&
        KeyOfFile(path) == file)
        Keep(entry, key, out);
    return status;
}

void DocumentCache::Forget(const std::string& path, const DocumentLimits& limits) {
    const std::string file = KeyOfFile(path);
    if (const std::string entry = EntryPath(folder_, file.empty() ? "" : ReadWith(limits) + file);
        !entry.empty()) {
        std::error_code ignored;
        fs::remove(entry, ignored);
    }
}

bool DocumentCache::Load(const std::string& entry, const std::string& key,
                         DocumentText& out) const {
    std::ifstream in(entry, std::ios::binary);
    if (!in)
        return false;
    // In large pieces: an entry is read for every document a search quotes.
    std::string bytes;
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes_)
            return false;
    }
    std::string_view rest(bytes);
    if (rest.substr(0, kMagic.size()) != kMagic)
        return false;
    rest.remove_prefix(kMagic.size());
    // A damaged entry (a flipped bit on the disk, a write cut short by a crash) is no
    // text at all: one wrong byte would put a word that is in no file into an index.
    if (rest.size() < kChecksumDigits + 1 || rest[kChecksumDigits] != '\n')
        return false;
    const std::string_view checksum = rest.substr(0, kChecksumDigits);
    rest.remove_prefix(kChecksumDigits + 1);
    if (checksum != HexOf(Checksum64(rest)))
        return false;
    std::string storedKey;
    DocumentText text;
    // Two files whose keys share a hash: the entry is the other one's.
    if (!GetField(rest, storedKey) || storedKey != key || !GetField(rest, text.title) ||
        !GetField(rest, text.description) || !GetField(rest, text.text) || !rest.empty())
        return false;
    out = std::move(text);
    // Used now: the last to go when the folder is over its cap.
    std::error_code ignored;
    fs::last_write_time(entry, fs::file_time_type::clock::now(), ignored);
    return true;
}

void DocumentCache::Keep(const std::string& entry, const std::string& key,
                         const DocumentText& text) {
    std::string fields;
    PutField(fields, key);
    PutField(fields, text.title);
    PutField(fields, text.description);
    PutField(fields, text.text);
    std::string bytes(kMagic);
    bytes += HexOf(Checksum64(fields));
    bytes += '\n';
    bytes += fields;
    if (bytes.size() > maxBytes_)
        return;
    // A cache that cannot be written only costs time: the text is in hand. Nor does an
    // entry lost in a crash cost more than its reading again.
    if (!ReplaceFileWith(entry, bytes, false).ok())
        return;
    std::lock_guard lock(sizeMutex_);
    knownBytes_ += bytes.size();
    if (!counted_ || knownBytes_ > maxBytes_) {
        knownBytes_ = Evict();
        counted_ = true;
    }
}

std::uint64_t DocumentCache::Evict() const {
    // An entry being written when its process was killed stays under its temporary name,
    // which the cap does not count: it would lie there for good.
    (void)RemoveLeftoverTemporaries(folder_);
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != kExtension)
            continue;
        std::error_code e;
        const std::uintmax_t size = it->file_size(e);
        const fs::file_time_type used = it->last_write_time(e);
        if (e)
            continue;
        entries.push_back({it->path(), used, size});
        total += size;
    }
    if (total <= maxBytes_)
        return total;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used < b.used; });
    // Down to nine tenths of the cap, so that the next few entries do not each evict.
    const std::uintmax_t target = maxBytes_ / 10 * 9;
    for (const Entry& e : entries) {
        if (total <= target)
            break;
        std::error_code ignored;
        if (fs::remove(e.path, ignored))
            total -= e.size;
    }
    return total;
}

} // namespace trovella
