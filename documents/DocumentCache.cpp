#include "documents/DocumentCache.h"

#include "base/FileSystemQueries.h"
#include "base/Hashing.h"
#include "base/PathNames.h"
#include "base/ProgramFolder.h"
#include "base/ReplaceFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace trovella {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "TRVLDOC1\n";
constexpr const char* kExtension = ".trvldoc";

// What identifies the file as it is now; "" when it cannot be known.
std::string KeyOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    std::ostringstream key;
    key << path << '\n'
        << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ' ' << st.st_dev
        << ' ' << st.st_ino;
    return key.str();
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

DocumentCache::DocumentCache(std::string folder, std::uint64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {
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

DocumentCache& DocumentCache::User() {
    static DocumentCache cache;
    return cache;
}

Status DocumentCache::Get(const std::string& path, DocumentKind kind, DocumentText& out,
                          const DocumentLimits& limits) {
    const std::string key = KeyOf(path);
    const std::string entry = EntryPath(folder_, key);
    if (!entry.empty() && Load(entry, key, out)) {
        ++hits_;
        return Status::Ok();
    }
    ++extractions_;
    Status status = ReadDocument(path, kind, out, limits);
    // The file may have changed while it was read: keep it only as it was before.
    if (status.ok() && !entry.empty() && KeyOf(path) == key)
        Keep(entry, key, out);
    return status;
}

void DocumentCache::Forget(const std::string& path) {
    if (const std::string entry = EntryPath(folder_, KeyOf(path)); !entry.empty()) {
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
    std::string bytes(kMagic);
    PutField(bytes, key);
    PutField(bytes, text.title);
    PutField(bytes, text.description);
    PutField(bytes, text.text);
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
