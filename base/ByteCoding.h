#pragma once
// Numbers and texts in the program's own binary files: little-endian fixed widths,
// variable-length numbers (7 bits a byte, low first) and texts with their length. The
// reader never trusts its bytes: a value that runs past the end fails the reader, which
// then gives zeros and empty texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trovella {

inline void PutNumber(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

inline void PutSigned(std::string& out, std::int64_t n) {
    PutNumber(out, (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
}

inline void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out.append(text);
}

inline void PutFixed(std::string& out, std::uint64_t n, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(n >> (8 * i));
}

// Writes n as `bytes` little-endian bytes over out at `at` (which out holds).
inline void StoreFixed(std::string& out, std::size_t at, std::uint64_t n, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
}

// The little-endian number of `bytes` bytes at `at`; the caller has checked that they lie
// within the buffer.
inline std::uint64_t LoadFixed(std::string_view buffer, std::size_t at, int bytes) {
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i)
        n |= std::uint64_t{static_cast<unsigned char>(buffer[at + static_cast<std::size_t>(i)])}
             << (8 * i);
    return n;
}

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

    std::uint64_t Number() {
        std::uint64_t n = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size())
                return Fail();
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            n |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0)
                return n;
        }
        return Fail();
    }
    std::int64_t Signed() {
        const std::uint64_t n = Number();
        return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
    }
    std::uint8_t Byte() {
        if (at_ >= bytes_.size())
            return static_cast<std::uint8_t>(Fail());
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t Fixed(int bytes) {
        if (static_cast<std::size_t>(bytes) > bytes_.size() - at_)
            return Fail();
        const std::uint64_t n = LoadFixed(bytes_, at_, bytes);
        at_ += static_cast<std::size_t>(bytes);
        return n;
    }
    std::string_view Bytes(std::uint64_t length) {
        if (length > bytes_.size() - at_) {
            Fail();
            return {};
        }
        const std::string_view part = bytes_.substr(at_, static_cast<std::size_t>(length));
        at_ += static_cast<std::size_t>(length);
        return part;
    }
    std::string_view Text() { return Bytes(Number()); }

private:
    std::uint64_t Fail() {
        ok_ = false;
        at_ = bytes_.size();
        return 0;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace trovella
