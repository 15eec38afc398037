#include "indexing/TextFileCheck.h"

#include "base/Codec1252.h"
#include "base/RegularFile.h"

#include "text/DisplayEntities.h"
#include "text/Entities.h"
#include "text/PlainTextMarkup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>
#include <wctype.h>

namespace trovella {

namespace {

constexpr std::size_t kChunkSize = 16384;
constexpr std::size_t kExaminedSize = 8192;
constexpr double kBinaryLimit = 0.1; // per cent

// Closes the descriptor on every way out.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to size bytes, going on after short reads until the end of the file.
// The number of bytes read, or -1 on an error.
long ReadFully(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

// Whether a character beyond Windows-1252 is a letter (Greek, Cyrillic, CJK, ...), by the
// C library's Unicode tables; arrows, box drawing and other signs are not. Without a
// Unicode locale nothing beyond 1252 counts as a letter.
bool IsLetterBeyond1252(char32_t cp) {
    static const locale_t unicode = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    }();
    return unicode && iswalpha_l(static_cast<wint_t>(cp), unicode);
}

struct SpecialLetterCount {
    double letters = 0;
    double special = 0;
    std::array<bool, 256> seen{};
    std::unordered_set<char32_t> seenBeyond1252;
    int different = 0;

    // text is engine text. decoded: it was decoded from UTF-8 or UTF-16, so each numeric
    // reference in it stands for one character of the file that 1252 lacks: one
    // character of the length, and a special letter when it is a letter.
    void Add(std::string text, bool decoded) {
        DecodeEntities(text);
        letters += static_cast<double>(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            std::size_t length = 0;
            if (decoded && c == '&') {
                if (const char32_t cp =
                        CharacterBeyond1252(std::string_view(text).substr(i), length);
                    cp != 0) {
                    letters -= static_cast<double>(length - 1);
                    i += length - 1;
                    if (!IsLetterBeyond1252(cp))
                        continue;
                    special += 1;
                    if (seenBeyond1252.insert(cp).second)
                        ++different;
                    continue;
                }
            }
            if (c < 192 || c == 215 || c == 247 || c == 254 || c == 255)
                continue;
            special += 1;
            if (!seen[c]) {
                seen[c] = true;
                ++different;
            }
        }
    }
};

int Classify(const std::string& path, SpecialLetterCount* special, FileEncoding& encoding) {
    encoding = FileEncoding::Windows1252;
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kTextFileMissing : kTextFileReadError;
    const FileHandle file(fd);
    if (size == 0)
        return kTextFileEmpty;

    std::array<char, kChunkSize> chunk;
    bool sawLf = false;
    bool sawCr = false;
    double bad = 0;
    double total = 0;
    bool firstChunk = true;
    TextDecoder decoder;
    std::string text;
    for (;;) {
        const long got = ReadFully(fd, chunk.data(), chunk.size());
        if (got < 0)
            return kTextFileReadError;
        if (got == 0)
            // The end came at a chunk boundary, or the file shrank meanwhile. A file
            // of which nothing at all could be read counts as empty below.
            break;
        const std::size_t examined = std::min(static_cast<std::size_t>(got), kExaminedSize);
        // The first examined part decides, and the search decides alike from the same
        // bytes. Each examined part is decoded on its own (the parts are not contiguous).
        if (firstChunk)
            encoding = DetectEncoding(std::string_view(chunk.data(), examined), IsHtmlPath(path));
        decoder.Reset(encoding);
        // UTF-16 is judged by its characters: the bytes of a Cyrillic or Greek letter
        // look like control codes. Every other encoding by its bytes, as always (no byte
        // of a UTF-8 multi-byte character is below 128).
        const bool utf16 = encoding == FileEncoding::Utf16Le || encoding == FileEncoding::Utf16Be;
        text.clear();
        if (!decoder.PassesThrough() && (utf16 || special))
            decoder.Decode(chunk.data(), examined, text);
        const std::string_view judged =
            utf16 ? std::string_view(text) : std::string_view(chunk.data(), examined);
        // A histogram first: one add per byte, the judging once per byte value.
        std::array<std::uint32_t, 256> seen{};
        for (const char c : judged)
            ++seen[static_cast<unsigned char>(c)];
        const std::size_t counted = judged.size() - seen[0] - seen[254] - seen[255];
        sawLf = sawLf || seen[10] > 0;
        sawCr = sawCr || seen[13] > 0;
        for (unsigned b = 1; b < 32; ++b)
            if (b != 8 && b != 9 && b != 10 && b != 12 && b != 13)
                bad += seen[b];
        total += static_cast<double>(counted);
        const double share = total > 0 ? bad * 100.0 / total : 0.0;
        if (share > kBinaryLimit)
            return kTextFileBinary;
        if (special) {
            if (decoder.PassesThrough())
                special->Add(std::string(chunk.data(), examined), false);
            else
                special->Add(text, true);
        }
        firstChunk = false;
        // A UTF-16 chunk holds half as many characters as bytes: it counts as examined
        // once its bytes have been.
        if ((utf16 ? examined : counted) >= kExaminedSize ||
            static_cast<std::size_t>(got) < kChunkSize)
            break;
    }
    if (firstChunk)
        return kTextFileEmpty;
    if (sawLf && !sawCr)
        return kLineModeLf;
    if (sawCr && !sawLf)
        return kLineModeCr;
    return kLineModeCrLf;
}

} // namespace

int ClassifyTextFile(const std::string& path, FileEncoding* encoding) {
    FileEncoding found;
    const int mode = Classify(path, nullptr, found);
    if (encoding)
        *encoding = found;
    return mode;
}

int ClassifyTextFile(const std::string& path, double& specialShare, int& differentSpecial,
                     FileEncoding* encoding) {
    SpecialLetterCount count;
    FileEncoding found;
    const int mode = Classify(path, &count, found);
    if (encoding)
        *encoding = found;
    specialShare = 0;
    differentSpecial = 0;
    if (mode < kLineModeCrLf)
        return mode;
    specialShare = count.letters > 0 ? count.special * 100.0 / count.letters : 0.0;
    differentSpecial = count.different;
    return mode;
}

void CountSpecialLetters(std::string_view text, double& specialShare, int& differentSpecial) {
    SpecialLetterCount count;
    count.Add(std::string(text.substr(0, CutBeforeSplitReference(text, kExaminedSize))), true);
    specialShare = count.letters > 0 ? count.special * 100.0 / count.letters : 0.0;
    differentSpecial = count.different;
}

} // namespace trovella
