#include "documents/ReaderMemory.h"

#include <chrono>

namespace trovella {

ReaderMemory& ReaderMemory::Process() {
    static ReaderMemory memory;
    return memory;
}

std::uint64_t ReaderMemory::Held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

ReaderMemory::Share::Share(ReaderMemory& memory, const std::atomic<bool>* cancel)
    : memory_(memory), cancel_(cancel) {
    std::lock_guard lock(memory_.mutex_);
    serial_ = memory_.nextSerial_++;
    memory_.readers_.insert(serial_);
}

ReaderMemory::Share::~Share() {
    {
        std::lock_guard lock(memory_.mutex_);
        memory_.held_ -= held_;
        memory_.readers_.erase(serial_);
    }
    // The next oldest may now go on, and the others may find room.
    memory_.released_.notify_all();
}

bool ReaderMemory::Share::HoldAtLeast(std::uint64_t bytes) {
    if (bytes <= held_)
        return true;
    const std::uint64_t wanted = (bytes + kGrain - 1) / kGrain * kGrain;
    const std::uint64_t more = wanted - held_;
    std::unique_lock lock(memory_.mutex_);
    for (;;) {
        if (memory_.held_ + more <= memory_.budget_ || *memory_.readers_.begin() == serial_)
            break;
        if (cancel_ && cancel_->load(std::memory_order_relaxed))
            return false;
        // A stop request sets a flag and notifies nobody: it is seen at the next look.
        memory_.released_.wait_for(lock, std::chrono::milliseconds(20));
    }
    memory_.held_ += more;
    held_ = wanted;
    return true;
}

} // namespace trovella
