#pragma once
// Jobs done on worker threads, their results handed back in the order the jobs were
// added. An index run reads and takes apart the next files while it records the current
// one; everything it writes keeps the order of the walk.
//
// Workers start a job at most maxAhead tickets past the oldest result not yet taken, so
// the results held in memory stay bounded however many jobs are added.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace trovella {

// The threads this process can run at once: the processors it may use (a container or
// taskset may allow fewer than the machine has).
inline unsigned UsableThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The number of workers for a number asked for (0 means one per usable thread): never
// more than UsableThreads, since more threads than the machine runs at once only wait
// for each other and hold their files in memory.
inline unsigned WorkerCount(unsigned workers) {
    const unsigned usable = UsableThreads();
    return workers > 0 ? std::min(workers, usable) : usable;
}

template <class Job, class Result> class OrderedWork {
public:
    // Does one job on a worker thread; several run at once. cancel is set when the work
    // is going away: a long job may look at it and end early (its result is not taken).
    // It must not throw: a failure belongs in its result.
    using Work = std::function<Result(const Job& job, const std::atomic<bool>& cancel)>;

    // workers: as WorkerCount takes them.
    OrderedWork(Work work, unsigned workers, std::size_t maxAhead)
        : work_(std::move(work)), maxAhead_(std::max<std::size_t>(maxAhead, 1)) {
        workers = WorkerCount(workers);
        workers_.reserve(workers);
        // The system may refuse threads (a limit, a container): the work goes on with the
        // ones it gave, and fails only without any.
        try {
            for (unsigned i = 0; i < workers; ++i)
                workers_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            if (workers_.empty())
                throw;
        }
    }

    // Cancels the jobs under way, waits for them; the jobs not started are not done.
    ~OrderedWork() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        cancel_ = true;
        changed_.notify_all();
        for (std::thread& t : workers_)
            t.join();
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The worker threads doing the jobs.
    std::size_t Workers() const { return workers_.size(); }

    // Queues a job; returns its ticket (0, 1, 2, ... in the order of the calls).
    std::size_t Add(Job job) {
        std::size_t ticket;
        {
            std::lock_guard lock(mutex_);
            ticket = first_ + items_.size();
            items_.emplace_back().job = std::move(job);
        }
        changed_.notify_all();
        return ticket;
    }

    // Whether the job of this ticket is done.
    bool Ready(std::size_t ticket) const {
        std::lock_guard lock(mutex_);
        const Item* item = ItemOf(ticket);
        return item && item->result;
    }

    enum class TakeEnd { Taken, NotQueued, Stopped };

    // The result of ticket, which must not have been taken yet. Tickets before it that
    // were not taken are dropped (nobody will ask for them). Waits for the result, calling
    // wait between short waits: when wait returns false the waiting ends (Stopped).
    std::optional<Result> Take(std::size_t ticket, const std::function<bool()>& wait,
                               TakeEnd* end = nullptr) {
        std::unique_lock lock(mutex_);
        while (first_ < ticket && !items_.empty())
            PopFront();
        changed_.notify_all();
        const auto finish = [&](TakeEnd how) -> std::optional<Result> {
            if (end)
                *end = how;
            return std::nullopt;
        };
        for (;;) {
            Item* item = ItemOf(ticket);
            if (!item)
                return finish(TakeEnd::NotQueued);
            if (item->result)
                break;
            changed_.wait_for(lock, std::chrono::milliseconds(20));
            if (ItemOf(ticket)->result)
                break;
            lock.unlock();
            const bool goOn = wait();
            lock.lock();
            if (!goOn)
                return finish(TakeEnd::Stopped);
        }
        std::optional<Result> result = std::move(items_.front().result);
        PopFront();
        changed_.notify_all();
        if (end)
            *end = TakeEnd::Taken;
        return result;
    }

private:
    struct Item {
        Job job;
        std::optional<Result> result;
    };

    Item* ItemOf(std::size_t ticket) {
        return ticket >= first_ && ticket - first_ < items_.size() ? &items_[ticket - first_]
                                                                   : nullptr;
    }
    const Item* ItemOf(std::size_t ticket) const {
        return ticket >= first_ && ticket - first_ < items_.size() ? &items_[ticket - first_]
                                                                   : nullptr;
    }
    void PopFront() {
        items_.pop_front();
        ++first_;
        next_ = std::max(next_, first_);
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] {
                return closing_ || (next_ - first_ < items_.size() && next_ - first_ < maxAhead_);
            });
            if (closing_)
                return;
            const std::size_t ticket = next_++;
            const Job job = items_[ticket - first_].job;
            lock.unlock();
            Result result = work_(job, cancel_);
            lock.lock();
            // The ticket may have been dropped while its job was done.
            if (Item* done = ItemOf(ticket))
                done->result = std::move(result);
            changed_.notify_all();
        }
    }

    Work work_;
    std::size_t maxAhead_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_; // tickets first_ .. first_ + size - 1
    std::size_t first_ = 0;  // the oldest ticket still held
    std::size_t next_ = 0;   // the next ticket no worker has started
    bool closing_ = false;
    std::atomic<bool> cancel_ = false;
    std::vector<std::thread> workers_;
};

} // namespace trovella
