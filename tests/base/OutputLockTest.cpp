// The lock on an index's files: never two holders at once, also when one holder removes
// the lock file just as another opens it.

#include "base/OutputLock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace trovella {
namespace {

// Threads take and release one index's lock as fast as they can: a taker that opened the
// lock file just before the holder removed it locks a file that no longer bears the name,
// and must not count that as the lock.
TEST(OutputLock, NeverTwoHoldersAtOnce) {
    test::TempDir dir;
    const std::string index = dir / "proj_index.trvl";
    constexpr int kThreads = 8, kTries = 20000;
    std::atomic<int> holders{0}, mostAtOnce{0}, taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            OutputLock lock;
            for (int i = 0; i < kTries; ++i) {
                const OutputLock::Result result = lock.TryLock(index);
                if (result != OutputLock::Result::Locked) {
                    EXPECT_EQ(result, OutputLock::Result::Busy);
                    continue;
                }
                const int now = ++holders;
                int most = mostAtOnce.load();
                while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
                }
                ++taken;
                --holders;
                lock.Unlock();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_GT(taken.load(), 100); // the lock did change hands
}

} // namespace
} // namespace trovella
