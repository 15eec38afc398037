// Jobs on worker threads: no more workers than the machine runs at once, whatever was
// asked, and the results in the order of the jobs.

#include "base/OrderedWork.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

TEST(OrderedWork, TakesNoMoreWorkersThanTheMachineRuns) {
    const unsigned usable = UsableThreads();
    ASSERT_GE(usable, 1u);
    const struct {
        unsigned asked;
        std::size_t workers;
    } cases[] = {{0, usable}, {1, 1}, {999, usable}, {usable + 1, usable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        OrderedWork<int, int> work([](const int& job, const std::atomic<bool>&) { return 2 * job; },
                                   c.asked, 4);
        EXPECT_EQ(work.Workers(), c.workers);
        for (int job = 0; job < 20; ++job)
            work.Add(job);
        for (int job = 0; job < 20; ++job)
            EXPECT_EQ(work.Take(static_cast<std::size_t>(job), [] { return true; }), 2 * job);
    }
}

} // namespace
} // namespace trovella
