/*
 * Opens a zip archive, from a file or from bytes in memory, and reads its members through streams
 * that count every inflated byte against one budget shared by all the members of the archive. The
 * count is kept per member name, so reading a member again costs only the bytes past the furthest
 * point any earlier stream reached in it. Once a stream fails, is stopped or passes the budget, it
 * keeps that status and returns -1 from then on. Read gathers a whole member through such a
 * stream.
 */
#include "documents/ZipMembers.h"

#include "base/NumberFormat.h"
#include "base/RegularFile.h"

#include <zip.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace trovella {

namespace {

// libzip's message for the code becomes the reason; the zip_error_t is finished here so that the
// message it built is freed.
Status ZipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    Status status = Status::InvalidInput(std::string("not a readable zip archive: ") +
                                         zip_error_strerror(&error));
    zip_error_fini(&error);
    return status;
}

} // namespace

ZipMembers::~ZipMembers() {
    if (archive_)
        zip_discard(archive_);
}

Status ZipMembers::OpenFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return Status::IoError(std::system_category().message(errno));
    int code = 0;
    archive_ = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!archive_) {
        close(fd); // zip_fdopen keeps the descriptor only when it succeeds
        return ZipError(code);
    }
    return Status::Ok();
}

Status ZipMembers::OpenBytes(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source neither copies nor frees bytes, so the string must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source)
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // When the open fails the source is still the caller's to free; once it succeeds the archive
    // owns it.
    if (!archive_) {
        if (source)
            zip_source_free(source);
        const Status status = ZipError(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return status;
    }
    zip_error_fini(&error);
    return Status::Ok();
}

bool ZipMembers::Has(const std::string& name) const {
    return archive_ && zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::vector<std::string> ZipMembers::Names() const {
    std::vector<std::string> names;
    const zip_int64_t n = archive_ ? zip_get_num_entries(archive_, 0) : 0;
    // An entry whose name cannot be had is skipped, so the list may be shorter than the entry
    // count.
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0))
            names.emplace_back(name);
    return names;
}

Status ZipMembers::Open(const std::string& name, std::unique_ptr<Stream>& stream) {
    stream.reset();
    if (!archive_)
        return Status::InvalidInput("no archive is open");
    zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
    if (!file) {
        // A member locked by a password is there all the same: the document is not
        // incomplete but closed to whoever lacks the password.
        const int code = zip_error_code_zip(zip_get_error(archive_));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            return Status::InvalidInput("the document is encrypted (protected by a password)");
        return Status::InvalidInput("the document has no " + name);
    }
    stream.reset(new Stream(*this, name, file));
    return Status::Ok();
}

ZipMembers::Stream::~Stream() {
    zip_fclose(file_);
}

long ZipMembers::Stream::Read(char* buffer, std::size_t size) {
    if (!status_.ok())
        return -1;
    const zip_int64_t n = zip_fread(file_, buffer, size);
    if (n < 0) {
        status_ = Status::InvalidInput("damaged member " + name_ + ": " +
                                       zip_error_strerror(zip_file_get_error(file_)));
        return -1;
    }
    // Cancel is checked only after bytes came, so the end of a member (0) is still reported as an
    // end.
    if (n > 0 && members_.cancel_ && members_.cancel_->load(std::memory_order_relaxed)) {
        status_ = Status::Unavailable("stopped");
        return -1;
    }
    position_ += static_cast<std::uint64_t>(n);
    // The declared sizes of a zip can lie: the bytes actually inflated count.
    std::uint64_t& counted = members_.counted_[name_];
    // For example, one stream read a member to 300 KB, so 300 KB is counted. A second stream on
    // the same member costs nothing until it passes 300 KB, and at 350 KB it takes 50 KB from the
    // budget.
    if (position_ > counted) {
        const std::uint64_t more = position_ - counted;
        // A read that would pass the budget fails without spending any of it; limit_ only names
        // the limit in the message.
        if (more > members_.budget_) {
            status_ = Status::InvalidInput("more than " +
                                           FormatSize(static_cast<double>(members_.limit_), 0) +
                                           " when unpacked (the limit for one document)");
            return -1;
        }
        members_.budget_ -= more;
        counted = position_;
    }
    return static_cast<long>(n);
}

Status ZipMembers::Read(const std::string& name, std::string& content) {
    content.clear();
    std::unique_ptr<Stream> stream;
    if (Status opened = Open(name, stream); !opened.ok())
        return opened;
    char buffer[64 * 1024];
    for (;;) {
        const long n = stream->Read(buffer, sizeof buffer);
        if (n < 0) {
            // A failed member leaves no partial content behind.
            content.clear();
            return stream->status();
        }
        if (n == 0)
            return Status::Ok();
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace trovella
