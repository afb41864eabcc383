/*
 * Checks a queue that takes ownership of posted records and hands them, oldest first, to a handler
 * passed to ProcessFirst. Records go in as unique_ptr, reach the handler as a base reference that
 * it casts to the concrete type, and are deleted once the handler returns or throws. ProcessFirst
 * returns true when it handled a record and false when there was none to take or a handler is
 * already running. Posting may happen on other threads, while these tests do all handling and
 * draining on their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "App/Records/MainFrameMessageQueue.h"

namespace {

// A record that counts its deletions.
struct CountedMessage : MAIN_FRAME_MESSAGE {
    explicit CountedMessage(int* deletions) : MAIN_FRAME_MESSAGE(kMfmUpdateAvailable), count(deletions) {}
    // Overrides the base destructor, so deletion through a base pointer is counted too.
    ~CountedMessage() override { ++*count; }
    // Not owned: the counter must outlive every queue that still holds such a record.
    int* count;
};

TEST(MainFrameMessageQueue, TakesRecordsOfManyThreadsEachInItsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    CMainFrameMessageQueue queue;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.PostMainFrameMessage(std::make_unique<MFM_UPDATE_PROGRESS>(t, i));
        });
    }
    // Indexed by poster: next[t] is the number expected next from thread t, which travels in the
    // record's total field. Records of different threads may interleave freely.
    std::vector<int> next(kThreads, 0);
    int taken = 0;
    // Taken while the posters still run.
    while (taken < kThreads * kPerThread) {
        // An empty queue leaves taken unchanged, so the loop simply tries again until all 4 * 500
        // = 2000 records have come through.
        queue.ProcessFirst([&](MAIN_FRAME_MESSAGE& message) {
            const auto& progress = dynamic_cast<MFM_UPDATE_PROGRESS&>(message);
            EXPECT_EQ(progress.transferred, next[progress.total]++);
            ++taken;
        });
    }
    // Once all posters have ended, nothing can arrive between the last record taken and the check
    // for an empty queue.
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_FALSE(queue.ProcessFirst([](MAIN_FRAME_MESSAGE&) { ADD_FAILURE(); }));
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
}

TEST(MainFrameMessageQueue, DeletesEveryRecordOnceWhateverBecomesOfIt)
{
    int deletions = 0;
    {
        // The inner scope destroys the queue before the count is read: one record handled, one
        // thrown on, two left over, 4 in all.
        CMainFrameMessageQueue queue;
        for (int i = 0; i < 4; ++i)
            queue.PostMainFrameMessage(std::make_unique<CountedMessage>(&deletions));
        // Handled: deleted after its handler.
        EXPECT_TRUE(queue.ProcessFirst([&](MAIN_FRAME_MESSAGE&) { EXPECT_EQ(deletions, 0); }));
        EXPECT_EQ(deletions, 1);
        // A handler that throws: the record is still removed and deleted, the next stays.
        EXPECT_THROW(queue.ProcessFirst([](MAIN_FRAME_MESSAGE&) { throw std::runtime_error("x"); }),
                     std::runtime_error);
        EXPECT_EQ(deletions, 2);
    }
    // The rest go with the queue.
    EXPECT_EQ(deletions, 4);

    CMainFrameMessageQueue queue;
    for (int i = 0; i < 3; ++i)
        queue.PostMainFrameMessage(std::make_unique<CountedMessage>(&deletions));
    queue.DrainMainFrameMessages();
    // The 4 from before plus the 3 drained, counted while the queue still exists.
    EXPECT_EQ(deletions, 7);
    EXPECT_FALSE(queue.ProcessFirst([](MAIN_FRAME_MESSAGE&) { ADD_FAILURE(); }));
}

TEST(MainFrameMessageQueue, AHandlerCanPostButNotProcessAgain)
{
    CMainFrameMessageQueue queue;
    queue.PostMainFrameMessage(std::make_unique<MFM_BUILD_COMPLETE>(2));
    std::vector<int> handled;
    queue.ProcessFirst([&](MAIN_FRAME_MESSAGE& message) {
        handled.push_back(message.type);
        // A modal loop inside a handler pumps again: nothing is handled out of order.
        queue.PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>("later"));
        // False although "later" is waiting, because the outer call has not returned.
        EXPECT_FALSE(queue.ProcessFirst([&](MAIN_FRAME_MESSAGE& inner) { handled.push_back(inner.type); }));
        // A drain from inside the handler keeps the record being handled.
        queue.DrainMainFrameMessages();
        EXPECT_EQ(dynamic_cast<MFM_BUILD_COMPLETE&>(message).buildMode, 2);
    });
    EXPECT_EQ(handled, std::vector<int>{kMfmBuildComplete});
    // The drain inside the handler removed "later", so nothing is left.
    EXPECT_FALSE(queue.ProcessFirst([](MAIN_FRAME_MESSAGE&) { ADD_FAILURE(); }));
}

TEST(MainFrameMessageQueue, RecordsOwnTheirCopiesButNotTheWorkersAnswer)
{
    GeneratedPages pages{{"home", "/out/index.html", "index.html"}, {"style", "/out/site.css", "site.css"}};
    std::vector<std::string> selected{"home"};
    std::string user = "anna";
    std::string password = "old";
    bool cancelled = true;
    std::atomic<bool> done = false;
    {
        CMainFrameMessageQueue queue;
        queue.PostMainFrameMessage(std::make_unique<MFM_PREVIEW_READY>("/preview", 3, pages, selected));
        queue.PostMainFrameMessage(std::make_unique<MFM_AUTHORIZE_FTP>(&user, &password, &cancelled, &done));
        queue.PostMainFrameMessage(std::make_unique<MFM_AUTHORIZE_PROXY>(&user, &password, &cancelled, &done));
        // Emptying the sources before handling shows that the preview record holds its own copies.
        pages.clear();
        selected.clear();
        queue.ProcessFirst([](MAIN_FRAME_MESSAGE& message) {
            const auto& preview = dynamic_cast<MFM_PREVIEW_READY&>(message);
            EXPECT_EQ(preview.previewFolder, "/preview");
            EXPECT_EQ(preview.buildMode, 3);
            // ASSERT leaves only this lambda, which is enough to guard the access to pages[1].
            ASSERT_EQ(preview.pages.size(), 2U);
            EXPECT_EQ(preview.pages[1].outputFile, "/out/site.css");
            EXPECT_EQ(preview.selectedPageIds, std::vector<std::string>{"home"});
        });
        queue.ProcessFirst([](MAIN_FRAME_MESSAGE& message) {
            auto& request = dynamic_cast<MFM_AUTHORIZE_FTP&>(message);
            *request.password = "new";
            *request.cancelled = false;
            // Stored last, with release order: a thread that reads true with acquire also sees the
            // password and cancelled values written before.
            request.done->store(true, std::memory_order_release);
        });
        // The proxy's request is deleted unhandled, with the queue.
    }
    EXPECT_EQ(user, "anna");
    EXPECT_EQ(password, "new");
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(done.load(std::memory_order_acquire));
}

}  // namespace
