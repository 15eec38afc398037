/* squeeze: compresses a file into independent blocks of 20480 bytes with a 12-bit
 * LZW coder, and back. The library keeps one set of buffers per process; calls are
 * not safe from two threads at once.
 *
 * Calling order: alb, then any number of cf and dcf, then dalb. */
#ifndef SQUEEZE_H
#define SQUEEZE_H

#include <stdint.h>

#if defined(_WIN32)
#define SQUEEZE_API __declspec(dllexport)
#else
#define SQUEEZE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    SQUEEZE_READY = 19191,
    SQUEEZE_BLOCK_SIZE = 20480,
    SQUEEZE_ERR_SOURCE_EMPTY = -1,
    SQUEEZE_ERR_DEST_EMPTY = -2,
    SQUEEZE_ERR_OPEN_SOURCE = -3,
    SQUEEZE_ERR_CREATE_DEST = -4,
    SQUEEZE_ERR_READ = -5,
    SQUEEZE_ERR_DISK_FULL = -6,
    SQUEEZE_ERR_WRITE = -7,
    SQUEEZE_ERR_NOT_READY = -8,
    SQUEEZE_ERR_DELETE_SOURCE = -9,
    SQUEEZE_ERR_RENAME = -10,
    SQUEEZE_ERR_CORRUPT = -11,
    SQUEEZE_ERR_NO_DATA = -13,
    SQUEEZE_ERR_SHORT_BLOCK = -14
};

/* Allocates the buffers: SQUEEZE_READY on success, 0 when allocation fails. */
SQUEEZE_API int32_t alb(void);
/* Compresses src into dst. Bytes written (>= 0), or a negative error code. With
 * replace exactly 1 and at least one byte written, dst then replaces src.
 *
 * The output is written to a new file beside its final place (dst, or src when
 * replacing), created exclusively, and renamed over that place only when complete: a
 * link there is replaced, not followed; an existing file keeps its permission bits;
 * on an error nothing is left and the files that were there stay as they were. A
 * character device as dst is written directly. With replace, src is never removed
 * before its replacement is complete and dst is not created (a temporary file beside
 * src that cannot be created is SQUEEZE_ERR_DELETE_SOURCE, a failed rename over src
 * SQUEEZE_ERR_RENAME). A src that is no regular file (a FIFO, a device) is refused with
 * SQUEEZE_ERR_OPEN_SOURCE without blocking. A dst that is the same file as src is
 * refused with SQUEEZE_ERR_CREATE_DEST. SQUEEZE_ERR_DISK_FULL is a write
 * that failed for lack of space (or quota); any other failed write, including a failed
 * final flush, is SQUEEZE_ERR_WRITE, as is a result too large for 32 bits. */
SQUEEZE_API int32_t cf(const char* src, const char* dst, int32_t replace);
/* Decompresses src into dst; results, files and replace as for cf. Bad input gives:
 *   SQUEEZE_ERR_NO_DATA      a header of 0, or a header at the end of the file;
 *   SQUEEZE_ERR_SHORT_BLOCK  the file ends inside a header or inside a block;
 *   SQUEEZE_ERR_CORRUPT      a header above SQUEEZE_BLOCK_SIZE either way (never used
 *                            as a size), or LZW data that the encoder cannot have made:
 *                            a first code that is no single byte, a code beyond the
 *                            next one to be defined, more than SQUEEZE_BLOCK_SIZE
 *                            decoded bytes, or no end code within the block's data.
 * Nothing is left of a failed run. */
SQUEEZE_API int32_t dcf(const char* src, const char* dst, int32_t replace);
/* Wipes and frees the buffers; does nothing when they are not allocated. Returns 0. */
SQUEEZE_API int32_t dalb(void);

#ifdef __cplusplus
}
#endif

#endif
