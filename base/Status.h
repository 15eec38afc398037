#pragma once
// The outcome of an engine call that can fail: ok, or a code and the message the user
// is shown (the system's description of the error, or the program's own wording). One
// type for every such call, so that a caller can neither mistake an error for success
// nor drop one unseen ([[nodiscard]]). Integer codes remain only at the two C
// interfaces (the squeeze library, the program-text loader) and are turned into a
// Status where they are bound.

#include <string>
#include <string_view>
#include <utility>

namespace trovella {

enum class StatusCode {
    kOk,
    kIoError,      // the system refused an open, read, write, rename or removal
    kInvalidInput, // the input is not what the call takes (a bad file, a bad value)
    kUnavailable,  // something the call needs is missing (a library, a folder)
    kOutOfMemory,  // the memory the call needed could not be had: no property of its input,
                   // so never a decision to keep (the same call may well succeed later)
};

class [[nodiscard]] Status {
public:
    // Ok.
    Status() = default;

    static Status Ok() { return Status(); }
    static Status IoError(std::string message) {
        return Status(StatusCode::kIoError, std::move(message));
    }
    static Status InvalidInput(std::string message) {
        return Status(StatusCode::kInvalidInput, std::move(message));
    }
    static Status Unavailable(std::string message) {
        return Status(StatusCode::kUnavailable, std::move(message));
    }
    static Status OutOfMemory() { return Status(StatusCode::kOutOfMemory, "not enough memory"); }

    bool ok() const { return code_ == StatusCode::kOk; }
    StatusCode code() const { return code_; }
    // What went wrong, as the user is told; "" when ok.
    const std::string& message() const { return message_; }

    // The same failure told after prefix ("Error when creating data file: " and the
    // system's description), so that a caller can say what it was doing; ok stays ok.
    Status WithPrefix(std::string_view prefix) const {
        return ok() ? *this : Status(code_, std::string(prefix) + message_);
    }

    // Keeps the first failure: a later error does not hide the one that came before.
    void Update(const Status& other) {
        if (ok() && !other.ok())
            *this = other;
    }

private:
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {
        // A failure always says what failed.
        if (message_.empty())
            message_ = "unknown error";
    }

    StatusCode code_ = StatusCode::kOk;
    std::string message_;
};

} // namespace trovella
