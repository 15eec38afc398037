// Documents read on worker threads and handed back by ticket. A document's read can be
// held up at will: the cache's entry for it is made a FIFO, whose open blocks the worker
// until the test lets it go. So the order in which reads finish is the test's to choose.

#include "documents/DocumentQueue.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace trovella {
namespace {

// The fixtures' documents are all new: their texts are kept at once, without the margin
// that a file changed within the clock tick of its reading needs.
constexpr std::chrono::nanoseconds kNew{0};

namespace fs = std::filesystem;
using test::TempDir;

// Polls until done() holds; false after some seconds, so that a fault fails the test
// instead of hanging it.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A wait for Take that gives up after a long while rather than hanging.
struct Patience {
    int waits = 0;
    std::function<bool()> Wait() {
        return [this] { return ++waits < 2000; };
    }
};

// Holds up the next read of a document through a cache in folder: the entry that a read
// leaves for the file as it is now is replaced by a FIFO. A reader blocks in its open until
// a writer comes, then in its read until the writer goes; it then finds the entry empty and
// reads the document itself.
class HeldRead {
public:
    HeldRead(const std::string& folder, const std::string& document) {
        DocumentCache priming(folder, DocumentCache::kDefaultMaxBytes, kNew);
        DocumentText text;
        EXPECT_TRUE(priming.Get(document, DocumentKindOf(document), text).ok()) << document;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() &&
                test::ReadAll(e.path().string()).find(document + "\n") != std::string::npos)
                fifo_ = e.path().string();
        EXPECT_FALSE(fifo_.empty()) << "no cache entry names " << document;
        fs::remove(fifo_);
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    }
    // A reader still held, or waiting in its open, goes on, and no later one comes: a test
    // that fails half-way ends instead of hanging on the queue's workers.
    ~HeldRead() {
        if (writer_ < 0)
            writer_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer_ >= 0)
            ::close(writer_);
        if (fs::is_fifo(fifo_))
            fs::remove(fifo_);
    }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;

    // Waits until a reader has reached the entry, and keeps it waiting there. False when
    // none came.
    bool Reached() {
        if (writer_ >= 0)
            return true;
        for (int i = 0; i < 10000; ++i) {
            // Opening for writing without blocking works only once a reader is there.
            writer_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer_ >= 0)
                return true;
            if (errno != ENXIO)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Lets the reader go on, once it has come. False when none came.
    bool Release() {
        if (!Reached())
            return false;
        ::close(writer_);
        writer_ = -1;
        return true;
    }

private:
    std::string fifo_;
    int writer_ = -1;
};

// Readable documents of every kind, each with words of its own, and two that are not.
struct Documents {
    TempDir dir;
    std::string cache = dir / "cache";
    std::vector<std::string> paths;
    std::vector<std::string> lines; // "" for the unreadable ones

    explicit Documents(int count) {
        const char* kinds[] = {"docx", "odt", "pdf", "xlsx", "pptx", "epub"};
        for (int i = 0; i < count; ++i) {
            const std::string name = "d" + std::to_string(i) + ".";
            if (i == 3 || i == 6) {
                paths.push_back(dir.Write(name + "docx", "no zip at all"));
                lines.push_back("");
                continue;
            }
            lines.push_back("document number " + std::to_string(i));
            paths.push_back(
                test::WriteDocumentFixture(dir / (name + kinds[i % 6]), {lines.back()}));
        }
    }
    std::size_t AddAll(DocumentQueue& queue) const {
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(queue.Add(paths[i], DocumentKindOf(paths[i])), i);
        return paths.size();
    }
    void Expect(std::size_t ticket, const DocumentQueue::Result& result, bool keepText) const {
        SCOPED_TRACE("ticket " + std::to_string(ticket));
        if (lines[ticket].empty()) {
            EXPECT_FALSE(result.status.ok());
            EXPECT_FALSE(result.status.message().empty());
            EXPECT_EQ(result.text.text, "");
            return;
        }
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        if (!keepText) {
            EXPECT_EQ(result.text.text, "");
            return;
        }
        const std::string& text = result.text.text;
        EXPECT_EQ(text.substr(0, text.find("\r\n")), lines[ticket]) << text;
    }
};

TEST(DocumentQueue, ResultsComeBackInTicketOrderWhateverOrderTheReadsEndIn) {
    const Documents docs(9);
    DocumentCache cache(docs.cache, DocumentCache::kDefaultMaxBytes, kNew);
    for (const bool keepText : {true, false}) {
        SCOPED_TRACE(keepText ? "with text" : "without text");
        DocumentQueue queue(cache, 3, 16, keepText);
        // The first read ends last: every other one has finished before it.
        HeldRead held(docs.cache, docs.paths[0]);
        const std::size_t count = docs.AddAll(queue);
        ASSERT_TRUE(Eventually([&] {
            for (std::size_t t = 1; t < count; ++t)
                if (!queue.Ready(t))
                    return false;
            return true;
        }));
        EXPECT_FALSE(queue.Ready(0));
        ASSERT_TRUE(held.Release());
        Patience patience;
        for (std::size_t t = 0; t < count; ++t)
            docs.Expect(t, queue.Take(t, patience.Wait()), keepText);
    }
}

// A read that runs out of memory costs that document, and says so: it is no property of the
// document (which a later run reads again), unlike a document the readers refuse.
TEST(DocumentQueue, AReadOutOfMemoryIsToldAsSuch) {
    const Documents docs(2);
    DocumentCache cache(docs.cache, DocumentCache::kDefaultMaxBytes, kNew);
    DocumentQueue queue(cache, 1, 4, false,
                        [](const DocumentText&) -> bool { throw std::bad_alloc(); });
    docs.AddAll(queue);
    Patience patience;
    const DocumentQueue::Result result = queue.Take(1, patience.Wait());
    EXPECT_EQ(result.status.code(), StatusCode::kOutOfMemory) << result.status.message();
    EXPECT_EQ(result.status.message(), "not enough memory");
}

TEST(DocumentQueue, WorkersReadNoFurtherAheadThanAllowed) {
    const Documents docs(8);
    DocumentCache cache(docs.cache, DocumentCache::kDefaultMaxBytes, kNew);
    DocumentQueue queue(cache, 4, 2, true);
    docs.AddAll(queue);
    ASSERT_TRUE(Eventually([&] { return queue.Ready(0) && queue.Ready(1); }));
    // Time for a worker that does not keep to the window to go past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(queue.Ready(2));
    EXPECT_EQ(cache.Extractions(), 2);
    Patience patience;
    docs.Expect(0, queue.Take(0, patience.Wait()), true);
    ASSERT_TRUE(Eventually([&] { return queue.Ready(2); }));
    EXPECT_FALSE(queue.Ready(3));
}

// The files of tickets passed over went away: taking a later ticket drops them, even one
// still being read, and the results after it stay their own.
TEST(DocumentQueue, TakingALaterTicketDropsTheEarlierOnes) {
    const Documents docs(7);
    DocumentCache cache(docs.cache, DocumentCache::kDefaultMaxBytes, kNew);
    {
        // One ticket ahead: only moving the window past ticket 0 lets a worker reach 4.
        DocumentQueue queue(cache, 2, 1, true);
        HeldRead held(docs.cache, docs.paths[0]);
        docs.AddAll(queue);
        ASSERT_TRUE(held.Reached());
        Patience patience;
        docs.Expect(4, queue.Take(4, patience.Wait()), true);
        EXPECT_LT(patience.waits, 2000);
        ASSERT_TRUE(held.Release()); // ticket 0's read ends now, after it was dropped
        docs.Expect(5, queue.Take(5, patience.Wait()), true);
        for (const std::size_t gone : {1, 4}) {
            const DocumentQueue::Result result = queue.Take(gone, patience.Wait());
            EXPECT_FALSE(result.status.ok()) << gone;
            EXPECT_EQ(result.text.text, "") << gone;
        }
        docs.Expect(6, queue.Take(6, patience.Wait()), true);
    }
}

TEST(DocumentQueue, AWaitThatSaysStopEndsTheTake) {
    const Documents docs(2);
    DocumentCache cache(docs.cache, DocumentCache::kDefaultMaxBytes, kNew);
    DocumentQueue queue(cache, 1, 4, true);
    HeldRead held(docs.cache, docs.paths[0]);
    docs.AddAll(queue);
    int waits = 0;
    const DocumentQueue::Result result = queue.Take(0, [&] {
        // Asked again after the first no, the test lets the read end rather than hang.
        if (++waits > 1)
            held.Release();
        return false;
    });
    EXPECT_FALSE(result.status.ok());
    EXPECT_EQ(result.text.text, "");
    EXPECT_EQ(waits, 1);
    held.Release(); // the worker still reads it; the queue then goes
}

TEST(DocumentQueue, GoesWithoutReadingWhatIsStillQueued) {
    const Documents docs(12);
    {
        // Workers wait for the window to move, which never happens.
        DocumentCache cache(docs.cache, DocumentCache::kDefaultMaxBytes, kNew);
        DocumentQueue queue(cache, 3, 1, true);
        docs.AddAll(queue);
        ASSERT_TRUE(Eventually([&] { return queue.Ready(0); }));
    }
    {
        // A worker is in the middle of a read when the queue goes: it ends that read
        // and no other.
        DocumentCache cache(docs.cache + "2", DocumentCache::kDefaultMaxBytes, kNew);
        HeldRead held(docs.cache + "2", docs.paths[0]);
        auto queue = std::make_unique<DocumentQueue>(cache, 1, 100, true);
        const std::size_t count = docs.AddAll(*queue);
        ASSERT_TRUE(held.Reached());
        // The queue is told to go at once; the read is let on only a while later, so that
        // the worker learns of it before it could take the next document.
        bool released = false;
        std::thread releasing([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            released = held.Release();
        });
        queue.reset();
        releasing.join();
        EXPECT_TRUE(released);
        EXPECT_LT(cache.Extractions(), static_cast<int>(count));
    }
}

} // namespace
} // namespace trovella
