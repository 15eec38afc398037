// The squeeze codec. The file format and the LZW code stream are exchange formats: the
// encoder must give exactly the bytes of the classic 12-bit coder with its 5003-slot
// hash table, and the decoder must read every such stream. The structures below differ
// from that coder's tables where a faster one gives the same bytes.
//
// Only C runtime calls are used (no C++ library), so the shared library depends on
// nothing but libc.
#include "squeeze/squeeze.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

constexpr int kBlockSize = SQUEEZE_BLOCK_SIZE;
constexpr unsigned kFirstCode = 256;
constexpr unsigned kMaxCode = 4094; // highest code given to a string
constexpr unsigned kEndCode = 4095;
// Room behind a buffer's last byte: the encoder may write two bytes past its limit
// before it notices, and the decoder copies short strings in fixed 16-byte moves.
constexpr int kSlack = 32;
constexpr int kHeaderSize = 4;
constexpr int kSlotBits = 14; // at most 3839 strings in 16384 slots: short probe runs
constexpr uint32_t kSlots = 1u << kSlotBits;
// No stored word has all bits set: codes go up to 4094 only.
constexpr uint32_t kEmpty = 0xFFFFFFFF;
constexpr int kStdioBuffer = 1 << 16;

struct Buffers {
    // 4 header bytes, then one block: the block is written with its header in one call.
    unsigned char block[kHeaderSize + kBlockSize + kSlack];
    unsigned char work[kHeaderSize + kBlockSize + kSlack];
    // Encoder dictionary: open addressing, one word per slot, code << 20 | byte << 12 |
    // prefix code, or kEmpty. The output depends only on which strings the dictionary
    // holds, not on where they sit, so a table larger than the classic 5003 slots with
    // linear probing gives the same bytes with far fewer probes.
    uint32_t slots[kSlots];
    // Decoder: every code's string is a run of earlier output of the same block, so a
    // code is its start and length there; decoding a code is one copy, no chain walk.
    uint16_t start[4096];
    uint16_t length[4096];
    char inBuffer[kStdioBuffer];
    char outBuffer[kStdioBuffer];
};

Buffers* gBuffers = nullptr;
int32_t gReady = 0;

// Packs 12-bit codes most significant bit first; whole bytes leave from the top.
struct BitWriter {
    unsigned char* out;
    int length = 0;
    uint32_t bits = 0;
    int count = 0;

    void Put(unsigned code) {
        bits |= static_cast<uint32_t>(code) << (32 - 12 - count);
        count += 12;
        out[length++] = static_cast<unsigned char>(bits >> 24);
        bits <<= 8;
        count -= 8;
        if (count >= 8) {
            out[length++] = static_cast<unsigned char>(bits >> 24);
            bits <<= 8;
            count -= 8;
        }
    }
};

// Compresses in[0..n) (1 <= n <= kBlockSize) into out. Returns the compressed length, or
// -1 when it would exceed n (then the block is stored). out needs n + 2 bytes of room.
int EncodeBlock(const unsigned char* in, int n, unsigned char* out, uint32_t* slots) {
    memset(slots, 0xFF, sizeof(uint32_t) * kSlots);
    BitWriter w{out};
    unsigned next = kFirstCode;
    unsigned ent = in[0];
    for (int pos = 1; pos < n; ++pos) {
        const unsigned c = in[pos];
        const uint32_t key = (c << 12) | ent;
        // The byte's share of the hash does not depend on the previous lookup, so only
        // one XOR lies between a lookup and the next.
        uint32_t i = ent ^ ((c * 0x9E3779B1u) >> (32 - kSlotBits));
        uint32_t slot = slots[i];
        if ((slot & 0xFFFFF) == key) {
            ent = slot >> 20;
            continue;
        }
        while (slot != kEmpty) {
            i = (i + 1) & (kSlots - 1);
            slot = slots[i];
            if ((slot & 0xFFFFF) == key)
                break;
        }
        if (slot != kEmpty) {
            ent = slot >> 20;
            continue;
        }
        if (next <= kMaxCode)
            slots[i] = (next++ << 20) | key;
        w.Put(ent);
        if (w.length > n)
            return -1;
        ent = c;
    }
    w.Put(ent);
    w.Put(kEndCode);
    w.Put(0); // pushes out the end code's last bits; its own leftover bits are dropped
    return w.length > n ? -1 : w.length;
}

// Decodes the LZW data in[0..n) into out (kBlockSize + kSlack bytes of room). Returns the
// decoded length, or -1 when the data is corrupt: a first code that is no single byte, a
// code beyond the next one to be defined, more than kBlockSize bytes, or no end code.
// Bits past the data would read as zero, and zero codes never end a block, so running
// out of data is corruption as soon as it happens.
int DecodeBlock(const unsigned char* in, int n, unsigned char* out, uint16_t* start,
                uint16_t* length) {
    const long totalBits = 8L * n;
    long bitPos = 0;
    auto read = [&](unsigned& code) {
        if (bitPos + 12 > totalBits)
            return false;
        const unsigned char* p = in + (bitPos >> 3);
        const unsigned v = (static_cast<unsigned>(p[0]) << 8) | p[1];
        code = (bitPos & 7) ? (v & 0xFFF) : (v >> 4);
        bitPos += 12;
        return true;
    };
    unsigned k;
    if (!read(k) || k >= kFirstCode)
        return -1;
    out[0] = static_cast<unsigned char>(k);
    int pos = 1;
    int prevStart = 0, prevLength = 1;
    unsigned next = kFirstCode;
    for (;;) {
        if (!read(k))
            return -1;
        if (k == kEndCode)
            return pos;
        int len;
        if (k < kFirstCode) {
            if (pos >= kBlockSize)
                return -1;
            out[pos] = static_cast<unsigned char>(k);
            len = 1;
        } else if (k < next) {
            len = length[k];
            if (len > kBlockSize - pos)
                return -1;
            const unsigned char* src = out + start[k];
            if (len <= 16) {
                unsigned char tmp[16]; // load all before storing: the ranges may touch
                memcpy(tmp, src, 16);
                memcpy(out + pos, tmp, 16);
            } else {
                memcpy(out + pos, src, static_cast<size_t>(len));
            }
        } else if (k == next) {
            // The string being defined: the previous string and its own first byte.
            len = prevLength + 1;
            if (len > kBlockSize - pos)
                return -1;
            memmove(out + pos, out + prevStart, static_cast<size_t>(prevLength));
            out[pos + prevLength] = out[prevStart];
        } else {
            return -1;
        }
        if (next <= kMaxCode) {
            start[next] = static_cast<uint16_t>(prevStart);
            length[next] = static_cast<uint16_t>(prevLength + 1);
            ++next;
        }
        prevStart = pos;
        prevLength = len;
        pos += len;
    }
}

int32_t WriteError(int error) {
#ifdef EDQUOT
    if (error == EDQUOT)
        return SQUEEZE_ERR_DISK_FULL;
#endif
    return error == ENOSPC ? SQUEEZE_ERR_DISK_FULL : SQUEEZE_ERR_WRITE;
}

// Writes bytes; 0 or the error code.
int32_t Write(FILE* f, const unsigned char* data, size_t size) {
    errno = 0;
    if (fwrite(data, 1, size, f) == size)
        return 0;
    return WriteError(errno);
}

// True when path names the file that f has open: truncating it would destroy the source
// before a byte of it was read.
bool SameFile(FILE* f, const char* path) {
#if defined(_WIN32)
    (void)f;
    (void)path;
    return false;
#else
    struct stat opened;
    struct stat named;
    return fstat(fileno(f), &opened) == 0 && stat(path, &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
#endif
}

using BlockStep = int32_t (*)(FILE* in, FILE* out, int64_t& written, bool& done);

// Opens both files, runs step until it reports done or an error, closes, and replaces
// the source when asked. Shared by cf and dcf.
int32_t Run(const char* src, const char* dst, int32_t replace, BlockStep step) {
    if (gReady != SQUEEZE_READY || gBuffers == nullptr)
        return SQUEEZE_ERR_NOT_READY;
    if (src == nullptr || *src == '\0')
        return SQUEEZE_ERR_SOURCE_EMPTY;
    if (dst == nullptr || *dst == '\0')
        return SQUEEZE_ERR_DEST_EMPTY;
    FILE* in = fopen(src, "rb");
    if (in == nullptr)
        return SQUEEZE_ERR_OPEN_SOURCE;
    FILE* out = SameFile(in, dst) ? nullptr : fopen(dst, "wb");
    if (out == nullptr) {
        fclose(in);
        return SQUEEZE_ERR_CREATE_DEST;
    }
    setvbuf(in, gBuffers->inBuffer, _IOFBF, kStdioBuffer);
    setvbuf(out, gBuffers->outBuffer, _IOFBF, kStdioBuffer);
    int64_t written = 0;
    bool done = false;
    int32_t result = 0;
    while (result == 0 && !done) {
        result = step(in, out, written, done);
        // The result is a 32-bit count; a larger output cannot be reported.
        if (result == 0 && written > INT32_MAX)
            result = SQUEEZE_ERR_WRITE;
    }
    fclose(in);
    errno = 0;
    if (fclose(out) != 0 && result == 0)
        result = WriteError(errno);
    if (result != 0)
        return result;
    if (replace == 1 && written >= 1) {
        if (remove(src) != 0)
            return SQUEEZE_ERR_DELETE_SOURCE;
        if (rename(dst, src) != 0)
            return SQUEEZE_ERR_RENAME;
    }
    return static_cast<int32_t>(written);
}

void PutHeader(unsigned char* p, int32_t h) {
    const uint32_t u = static_cast<uint32_t>(h);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

int32_t CompressStep(FILE* in, FILE* out, int64_t& written, bool& done) {
    Buffers& b = *gBuffers;
    unsigned char* block = b.block + kHeaderSize;
    const size_t n = fread(block, 1, kBlockSize, in);
    if (n < static_cast<size_t>(kBlockSize) && ferror(in))
        return SQUEEZE_ERR_READ;
    if (n == 0) {
        done = true;
        return 0;
    }
    const int size = static_cast<int>(n);
    const int packed = EncodeBlock(block, size, b.work + kHeaderSize, b.slots);
    const unsigned char* record;
    int length;
    if (packed < 0) {
        PutHeader(b.block, -size);
        record = b.block;
        length = size;
    } else {
        PutHeader(b.work, packed);
        record = b.work;
        length = packed;
    }
    if (int32_t e = Write(out, record, static_cast<size_t>(kHeaderSize + length)))
        return e;
    written += kHeaderSize + length;
    return 0;
}

int32_t DecompressStep(FILE* in, FILE* out, int64_t& written, bool& done) {
    Buffers& b = *gBuffers;
    unsigned char header[kHeaderSize];
    const size_t got = fread(header, 1, kHeaderSize, in);
    if (got < kHeaderSize && ferror(in))
        return SQUEEZE_ERR_READ;
    if (got == 0) {
        done = true;
        return 0;
    }
    if (got < kHeaderSize) // the file ends inside a header: a cut block
        return SQUEEZE_ERR_SHORT_BLOCK;
    const int32_t h = static_cast<int32_t>(
        static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
        static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24);
    if (h == 0)
        return SQUEEZE_ERR_NO_DATA;
    // No block holds more than kBlockSize bytes, packed or stored: a larger header is
    // corruption, and is never used as a size.
    if (h > kBlockSize || h < -kBlockSize)
        return SQUEEZE_ERR_CORRUPT;
    const size_t m = static_cast<size_t>(h < 0 ? -h : h);
    unsigned char* block = b.block + kHeaderSize;
    const size_t read = fread(block, 1, m, in);
    if (read < m && ferror(in))
        return SQUEEZE_ERR_READ;
    if (read == 0)
        return SQUEEZE_ERR_NO_DATA;
    if (read < m)
        return SQUEEZE_ERR_SHORT_BLOCK;
    const unsigned char* data = block;
    size_t length = m;
    if (h > 0) {
        const int decoded = DecodeBlock(block, static_cast<int>(m), b.work, b.start, b.length);
        if (decoded < 0)
            return SQUEEZE_ERR_CORRUPT;
        data = b.work;
        length = static_cast<size_t>(decoded);
    }
    if (int32_t e = Write(out, data, length))
        return e;
    written += static_cast<int64_t>(length);
    return 0;
}

} // namespace

int32_t alb(void) {
    if (gReady == SQUEEZE_READY && gBuffers != nullptr) {
        memset(gBuffers, 0, sizeof(Buffers));
        return SQUEEZE_READY;
    }
    gReady = 0;
    gBuffers = static_cast<Buffers*>(calloc(1, sizeof(Buffers)));
    if (gBuffers == nullptr)
        return 0;
    gReady = SQUEEZE_READY;
    return SQUEEZE_READY;
}

int32_t cf(const char* src, const char* dst, int32_t replace) {
    return Run(src, dst, replace, CompressStep);
}

int32_t dcf(const char* src, const char* dst, int32_t replace) {
    return Run(src, dst, replace, DecompressStep);
}

int32_t dalb(void) {
    if (gReady == SQUEEZE_READY && gBuffers != nullptr) {
        memset(gBuffers, 0, sizeof(Buffers));
        free(gBuffers);
    }
    gBuffers = nullptr;
    gReady = 0;
    return 0;
}
