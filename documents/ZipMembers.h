#pragma once
// Reading the members of a zipped document (libzip), with one budget of inflated bytes
// for the whole document, so that a small file that unpacks to gigabytes (a "zip bomb")
// is stopped at the budget instead of filling the memory.

#include "base/Status.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;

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
    // The names of every member, in the archive's order.
    std::vector<std::string> Names() const;

private:
    zip* archive_ = nullptr;
    std::uint64_t limit_;
    std::uint64_t budget_; // what is left of it
    const std::atomic<bool>* cancel_;
};

} // namespace trovella
