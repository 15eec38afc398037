#pragma once
// Reading the members of a zipped document (libzip), with one budget of inflated bytes
// for the whole document, so that a small file that unpacks to gigabytes (a "zip bomb")
// is stopped at the budget instead of filling the memory or taking minutes. A member is
// read whole or as a stream, as it is inflated, so that a large part never needs to be
// held at once.

#include "base/Status.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_file;

namespace trovella {

class ZipMembers {
public:
    // budget: the most bytes all reads together may inflate.
    // cancel, when given and set, ends a read early (Unavailable).
    explicit ZipMembers(std::uint64_t budget, const std::atomic<bool>* cancel = nullptr)
        : limit_(budget), budget_(budget), cancel_(cancel) {}
    ~ZipMembers();
    ZipMembers(const ZipMembers&) = delete;
    ZipMembers& operator=(const ZipMembers&) = delete;

    // Opens the archive at path (a regular file only) or held in bytes (which must
    // outlive this object).
    Status OpenFile(const std::string& path);
    Status OpenBytes(const std::string& bytes);

    bool Has(const std::string& name) const;
    // The member's whole content; fails when it is missing, damaged or over the budget.
    Status Read(const std::string& name, std::string& content);

    // A member's bytes as they are inflated. The budget counts every byte of a member
    // once, however often the member is read.
    class Stream {
    public:
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        // The next bytes, size at most: how many, 0 at the end, -1 when they cannot be had
        // (status says why: damage, the budget, a stop).
        long Read(char* buffer, std::size_t size);
        const Status& status() const { return status_; }

    private:
        friend class ZipMembers;
        Stream(ZipMembers& members, const std::string& name, zip_file* file)
            : members_(members), name_(name), file_(file) {}
        ZipMembers& members_;
        std::string name_;
        zip_file* file_;
        std::uint64_t position_ = 0;
        Status status_;
    };
    // Opens the member name; fails when it is missing.
    Status Open(const std::string& name, std::unique_ptr<Stream>& stream);
    // The names of every member, in the archive's order.
    std::vector<std::string> Names() const;

private:
    zip* archive_ = nullptr;
    std::uint64_t limit_;
    std::uint64_t budget_; // what is left of it
    const std::atomic<bool>* cancel_;
    // How far each member read so far was inflated: what the budget has counted of it.
    std::unordered_map<std::string, std::uint64_t> counted_;
};

} // namespace trovella
