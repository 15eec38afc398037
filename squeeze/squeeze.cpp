// The squeeze files: compression and decompression block by block between two files,
// with the block codec of BlockCodec.h.
//
// Only C runtime calls are used (no C++ library), so the shared library depends on
// nothing but libc.
#include "squeeze/squeeze.h"

#include "squeeze/BlockCodec.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace trovella::squeeze;

constexpr int kStdioBuffer = 1 << 16;

struct Buffers {
    // 4 header bytes, then one block: the block is written with its header in one call.
    unsigned char block[kHeaderSize + kBlockSize + kSlack];
    unsigned char work[kHeaderSize + kBlockSize + kSlack];
    uint32_t slots[kSlots]; // the encoder's dictionary
    uint16_t start[kCodes]; // the decoder's tables
    uint16_t length[kCodes];
    char inBuffer[kStdioBuffer];
    char outBuffer[kStdioBuffer];
};

Buffers* gBuffers = nullptr;
int32_t gReady = 0;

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

// True when path names the file that f has open: writing it would destroy the source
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

#if defined(_WIN32)
FILE* OpenSource(const char* src, int32_t& error) {
    FILE* in = fopen(src, "rb");
    error = in ? 0 : SQUEEZE_ERR_OPEN_SOURCE;
    return in;
}
#else
// Opens the source without blocking, so that a FIFO or a device put in a file's place
// cannot hang the caller, and takes regular files only (a folder reads as a read error,
// as it always did).
FILE* OpenSource(const char* src, int32_t& error) {
    error = SQUEEZE_ERR_OPEN_SOURCE;
    const int fd = open(src, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* in = fdopen(fd, "rb");
    if (in == nullptr)
        close(fd);
    else
        error = 0;
    return in;
}
#endif

// Where the output goes: a new file beside its final place, created exclusively (never
// through an existing name or a link) and renamed over it only when complete, so that
// a failure leaves no partial result and never touches a good file. A character device
// (/dev/null, a terminal) is written directly: it holds no file to keep.
struct Output {
    FILE* file = nullptr;
    char tempPath[PATH_MAX + 32] = "";
    bool direct = false;
};

#if defined(_WIN32)
bool CreateOutput(const char* target, Output& out) {
    out.direct = true;
    out.file = fopen(target, "wb");
    return out.file != nullptr;
}
int32_t RenameOver(const char* from, const char* to) {
    remove(to);
    return rename(from, to);
}
#else
int32_t RenameOver(const char* from, const char* to) {
    return rename(from, to);
}

bool CreateOutput(const char* target, Output& out) {
    struct stat st;
    if (stat(target, &st) == 0 && S_ISCHR(st.st_mode)) {
        const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        out.direct = true;
        out.file = fd < 0 ? nullptr : fdopen(fd, "wb");
        if (out.file == nullptr && fd >= 0)
            close(fd);
        return out.file != nullptr;
    }
    if (lstat(target, &st) == 0 && S_ISDIR(st.st_mode))
        return false;
    const char* slash = strrchr(target, '/');
    const size_t folderLength = slash ? static_cast<size_t>(slash - target) + 1 : 0;
    if (folderLength > PATH_MAX)
        return false;
    // A random part, so that a file a killed process left under this process's id is
    // not met again and again; a name that is taken all the same is passed over.
    static unsigned counter = 0;
    unsigned random = 0;
    if (getentropy(&random, sizeof random) != 0)
        random = static_cast<unsigned>(time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        snprintf(out.tempPath, sizeof out.tempPath, "%.*s.squeeze-%ld-%08x-%u.tmp",
                 static_cast<int>(folderLength), target, static_cast<long>(getpid()), random,
                 counter++);
        const int fd = open(out.tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // A replaced file keeps its permission bits.
            if (stat(target, &st) == 0 && S_ISREG(st.st_mode))
                fchmod(fd, st.st_mode & 07777);
            out.file = fdopen(fd, "wb");
            if (out.file == nullptr) {
                close(fd);
                unlink(out.tempPath);
            }
            return out.file != nullptr;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}
#endif

// Closes the output; on success the new file takes its final place, else it is removed.
int32_t FinishOutput(Output& out, int32_t result, const char* target, int32_t renameError) {
    errno = 0;
#if !defined(_WIN32)
    // On the disk before the name: after a crash the new name must never stand for a file
    // whose blocks were not yet written, where the good file it replaced was.
    if (!out.direct && result == 0 && (fflush(out.file) != 0 || fsync(fileno(out.file)) != 0))
        result = WriteError(errno);
#endif
    if (fclose(out.file) != 0 && result == 0)
        result = WriteError(errno);
    if (out.direct)
        return result;
    if (result == 0 && RenameOver(out.tempPath, target) != 0)
        result = renameError;
    if (result != 0)
        remove(out.tempPath);
    return result;
}

using BlockStep = int32_t (*)(FILE* in, FILE* out, int64_t& written, bool& done);

// Opens both files, runs step until it reports done or an error, closes, and puts the
// output in its place: dst, or src itself when asked to replace it (the source is
// never removed before its replacement is complete). Shared by cf and dcf.
int32_t Run(const char* src, const char* dst, int32_t replace, BlockStep step) {
    if (gReady != SQUEEZE_READY || gBuffers == nullptr)
        return SQUEEZE_ERR_NOT_READY;
    if (src == nullptr || *src == '\0')
        return SQUEEZE_ERR_SOURCE_EMPTY;
    if (dst == nullptr || *dst == '\0')
        return SQUEEZE_ERR_DEST_EMPTY;
    int32_t result = 0;
    FILE* in = OpenSource(src, result);
    if (in == nullptr)
        return result;
    if (SameFile(in, dst)) {
        fclose(in);
        return SQUEEZE_ERR_CREATE_DEST;
    }
    const bool replacing = replace == 1;
    Output out;
    if (!CreateOutput(replacing ? src : dst, out)) {
        fclose(in);
        return replacing ? SQUEEZE_ERR_DELETE_SOURCE : SQUEEZE_ERR_CREATE_DEST;
    }
    setvbuf(in, gBuffers->inBuffer, _IOFBF, kStdioBuffer);
    setvbuf(out.file, gBuffers->outBuffer, _IOFBF, kStdioBuffer);
    int64_t written = 0;
    bool done = false;
    while (result == 0 && !done) {
        result = step(in, out.file, written, done);
        // The result is a 32-bit count; a larger output cannot be reported.
        if (result == 0 && written > INT32_MAX)
            result = SQUEEZE_ERR_WRITE;
    }
    fclose(in);
    if (replacing && result == 0 && written == 0) {
        // An empty result replaces nothing: the source stays and dst is made empty.
        FinishOutput(out, SQUEEZE_ERR_WRITE, src, SQUEEZE_ERR_RENAME);
        Output empty;
        if (!CreateOutput(dst, empty))
            return SQUEEZE_ERR_CREATE_DEST;
        return FinishOutput(empty, 0, dst, SQUEEZE_ERR_CREATE_DEST);
    }
    result = FinishOutput(out, result, replacing ? src : dst,
                          replacing ? SQUEEZE_ERR_RENAME : SQUEEZE_ERR_CREATE_DEST);
    return result != 0 ? result : static_cast<int32_t>(written);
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
    const int32_t h = GetHeader(header);
    if (int32_t e = CheckHeader(h)) // a larger header is never used as a size
        return e;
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
