#pragma once
// The squeeze block codec in memory: one block of at most kBlockSize source bytes to its
// 12-bit LZW code stream and back, and the 4-byte block header of the squeeze file format
// (little-endian: h > 0 is a packed block of h bytes, h < 0 a stored block of -h bytes).
// No files and no global state; the caller owns every buffer. Shared by the squeeze
// library (built with hidden symbols, so nothing here is exported) and by the engine,
// which reads index files without the library where it can.
//
// Only C runtime calls are used, so the library still depends on nothing but libc.

#include "squeeze/squeeze.h"

#include <stdint.h>

namespace trovella::squeeze {

inline constexpr int kBlockSize = SQUEEZE_BLOCK_SIZE;
inline constexpr int kHeaderSize = 4;
// Room behind a buffer's last byte: the encoder may write two bytes past its limit
// before it notices, and the decoder copies short strings in fixed 16-byte moves.
inline constexpr int kSlack = 32;
inline constexpr int kSlotBits = 14; // at most 3839 strings in 16384 slots: short probe runs
inline constexpr uint32_t kSlots = 1u << kSlotBits;
inline constexpr int kCodes = 4096;

// Compresses in[0..n) (1 <= n <= kBlockSize) into out, using slots (kSlots words) as its
// dictionary. Returns the compressed length, or -1 when it would exceed n (then the block
// is stored). out needs n + kSlack bytes of room.
int EncodeBlock(const unsigned char* in, int n, unsigned char* out, uint32_t* slots);

// Decodes the LZW data in[0..n) into out (kBlockSize + kSlack bytes of room), using start
// and length (kCodes entries each) as its tables. Returns the decoded length, or -1 when the data
// is corrupt: a first code that is no single byte, a code beyond the next one to be defined, more
// than kBlockSize bytes, or no end code.
int DecodeBlock(const unsigned char* in, int n, unsigned char* out, uint16_t* start,
                uint16_t* length);

// The header value stored at p (4 bytes).
int32_t GetHeader(const unsigned char* p);
void PutHeader(unsigned char* p, int32_t h);

// 0 when h may head a block, else the decoder's error: SQUEEZE_ERR_NO_DATA for 0,
// SQUEEZE_ERR_CORRUPT for a size above kBlockSize either way (never to be used as one).
int32_t CheckHeader(int32_t h);

} // namespace trovella::squeeze
