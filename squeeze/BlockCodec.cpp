// The squeeze block codec. The LZW code stream is an exchange format: the encoder must
// give exactly the bytes of the classic 12-bit coder with its 5003-slot hash table, and
// the decoder must read every such stream. The structures here differ from that coder's
// tables where a faster one gives the same bytes.
#include "squeeze/BlockCodec.h"

#include <string.h>

namespace trovella::squeeze {

namespace {

constexpr unsigned kFirstCode = 256;
constexpr unsigned kMaxCode = 4094; // highest code given to a string
constexpr unsigned kEndCode = 4095;
// No stored word has all bits set: codes go up to 4094 only.
constexpr uint32_t kEmpty = 0xFFFFFFFF;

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

} // namespace

// The dictionary: open addressing, one word per slot, code << 20 | byte << 12 | prefix
// code, or kEmpty. The output depends only on which strings the dictionary holds, not on
// where they sit, so a table larger than the classic 5003 slots with linear probing gives
// the same bytes with far fewer probes.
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

// Every code's string is a run of earlier output of the same block, so a code is its
// start and length there; decoding a code is one copy, no chain walk. Bits past the data would read
// as zero, and zero codes never end a block, so running out of data is corruption as soon as it
// happens.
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

int32_t GetHeader(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

void PutHeader(unsigned char* p, int32_t h) {
    const uint32_t u = static_cast<uint32_t>(h);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

int32_t CheckHeader(int32_t h) {
    if (h == 0)
        return SQUEEZE_ERR_NO_DATA;
    // No block holds more than kBlockSize bytes, packed or stored.
    if (h > kBlockSize || h < -kBlockSize)
        return SQUEEZE_ERR_CORRUPT;
    return 0;
}

} // namespace trovella::squeeze
