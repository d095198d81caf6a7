/*
 * Puts small SQLite files through open, prepare, step and release, and checks which thread the
 * callbacks run on, in what order, and what arrives after a failure or a shutdown. The fixture
 * hands finished work to an App, so those callbacks run only while the test steps frames, whereas
 * row callbacks run on the worker. Both sides write to one locked event list, which the tests
 * compare at the end. The shutdown tests hold the posted work in a list instead, so they choose
 * when it runs. A query must come back from its prepare before its rows can be read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/AsyncQueryRunner.h"
#include "data/DataTestSupport.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A database of the numbers 1..count in a table `numbers` (columns n and word).
fs::path NumbersDB(const TempDir& dir, const std::string& name, int count) {
    const fs::path path = dir.path() / name;
    // All rows go in within one transaction, so 200 of them cost one commit instead of 200. A
    // count of 2 gives (1, 'w1') and (2, 'w2').
    std::string sql = "BEGIN; CREATE TABLE numbers (n INTEGER, word TEXT);";
    for (int i = 1; i <= count; ++i)
        sql += "INSERT INTO numbers VALUES (" + std::to_string(i) + ", 'w" + std::to_string(i) + "');";
    Execute(path, sql + "COMMIT;");
    return path;
}

// What happened, in order, from whichever thread.
class Events {
public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> Get() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// The members outlive the runner and connection that each test body makes as locals, so callbacks
// that still refer to app or events while the runner is destroyed find them alive.
class AsyncQueryRunnerTest : public ::testing::Test {
protected:
    AsyncQueryRunner::PostToMainThread PostToApp() {
        App* target = &app;
        return [target](std::function<void()> work) { target->Post(std::move(work)); };
    }
    // Steps frames until at least count events are in. One frame can bring several, so the tests
    // compare the whole list afterwards to catch extras and a wrong order.
    bool StepUntilEvents(std::size_t count) {
        return StepUntil(app, [this, count] { return events.Get().size() >= count; });
    }

    TempDir dir;
    App app;
    Events events;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(AsyncQueryRunnerTest, RowsAreReadOnTheWorkerAndEveryOtherCallbackComesOnTheMainThread) {
    const fs::path file = NumbersDB(dir, "numbers.db", 3);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open(file.string());

    std::vector<std::string> rows;  // touched by the worker only until completion
    // Atomic because row callbacks write it on another thread. It only goes from true to false, so
    // one row read on the main thread is enough to fail the test.
    std::atomic<bool> rowsOnWorker{true};
    connection->Prepare(
        "SELECT * FROM numbers ORDER BY n",
        [&](std::shared_ptr<AsyncQuery> qr, QueryState) {
            events.Add(std::this_thread::get_id() == mainThread ? "created on main" : "created elsewhere");
            connection->Step(
                qr,
                [&](AsyncQuery& q, bool hasRow, const QueryState&) {
                    if (std::this_thread::get_id() == mainThread) rowsOnWorker = false;
                    if (hasRow) rows.push_back(std::to_string(q.GetInt("n")) + q.GetText("word"));
                    return hasRow;
                },
                [&](std::shared_ptr<AsyncQuery> done, QueryState) {
                    events.Add(std::this_thread::get_id() == mainThread ? "complete on main" : "complete elsewhere");
                    connection->Release(done, [&](QueryState) {
                        events.Add(std::this_thread::get_id() == mainThread ? "released on main" : "released elsewhere");
                    }, {});
                },
                {});
        },
        {});
    ASSERT_TRUE(StepUntilEvents(3));
    EXPECT_THAT(events.Get(), ElementsAre("created on main", "complete on main", "released on main"));
    EXPECT_TRUE(rowsOnWorker);
    EXPECT_THAT(rows, ElementsAre("1w1", "2w2", "3w3"));
}

TEST_F(AsyncQueryRunnerTest, FinishedWorkWaitsForTheNextFrame) {
    const fs::path file = NumbersDB(dir, "numbers.db", 1);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open(file.string());
    connection->Prepare("SELECT * FROM numbers", [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("created"); }, {});
    // Give the worker ample time; nothing may arrive without a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // No frame has been stepped since Prepare, so an event here would mean that the callback ran
    // outside the frame loop.
    EXPECT_THAT(events.Get(), IsEmpty());
    ASSERT_TRUE(StepUntilEvents(1));
    EXPECT_THAT(events.Get(), ElementsAre("created"));
}

TEST_F(AsyncQueryRunnerTest, AfterWaitingForIdleTheNextFrameDeliversEverything) {
    const fs::path file = NumbersDB(dir, "numbers.db", 100);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open(file.string());
    int rows = 0;
    connection->Prepare("SELECT * FROM numbers", [&](std::shared_ptr<AsyncQuery> qr, QueryState) {
        events.Add("created");
        // The && stops before the increment when there is no row, so rows counts real rows only.
        // After an increment the comparison holds, so the step goes on through all 100.
        connection->Step(qr, [&rows](AsyncQuery&, bool hasRow, const QueryState&) { return hasRow && ++rows > 0; },
                         [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("complete"); }, {});
        // Waits inside the frame that delivered the query, so the step's completion is posted
        // while that frame is still running its callbacks.
        runner.WaitIdle();
    }, {});
    runner.WaitIdle();
    StepFrames(app, 1);
    // The completion was posted during this frame, yet it is not here: work posted while a frame
    // runs its callbacks does not join that frame.
    EXPECT_THAT(events.Get(), ElementsAre("created"));
    StepFrames(app, 1);
    EXPECT_THAT(events.Get(), ElementsAre("created", "complete"));
    EXPECT_EQ(rows, 100);
}

TEST_F(AsyncQueryRunnerTest, OneWorkerServesEveryConnectionFirstInFirstOut) {
    const fs::path first = NumbersDB(dir, "first.db", 3);
    const fs::path second = NumbersDB(dir, "second.db", 3);
    AsyncQueryRunner runner(PostToApp());
    auto a = runner.Open(first.string());
    auto b = runner.Open(second.string());

    std::shared_ptr<AsyncQuery> qa;
    std::shared_ptr<AsyncQuery> qb;
    a->Prepare("SELECT n FROM numbers ORDER BY n", [&](std::shared_ptr<AsyncQuery> q, QueryState) { qa = q; events.Add("created a"); }, {});
    b->Prepare("SELECT n FROM numbers ORDER BY n", [&](std::shared_ptr<AsyncQuery> q, QueryState) { qb = q; events.Add("created b"); }, {});
    ASSERT_TRUE(StepUntilEvents(2));

    std::set<std::thread::id> workers;
    // Builds the row callback for one query. The name is captured by value, because the parameter
    // is gone by the time the worker makes the call.
    auto rowsOf = [&](const char* name) {
        return [&, name](AsyncQuery& q, bool hasRow, const QueryState&) {
            workers.insert(std::this_thread::get_id());
            if (!hasRow) return false;
            // The first query dawdles: were there a second worker, b would overtake it.
            if (std::string(name) == "a") std::this_thread::sleep_for(std::chrono::milliseconds(15));
            events.Add(std::string("row ") + name + std::to_string(q.GetInt("n")));
            return true;
        };
    };
    a->Step(qa, rowsOf("a"), [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("complete a"); }, {});
    b->Step(qb, rowsOf("b"), [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("complete b"); }, {});
    // b is released before a, the reverse of the steps, so the delivered order below has to follow
    // the queue and not the order of opening.
    b->Release(qb, [&](QueryState) { events.Add("released b"); }, {});
    a->Release(qa, [&](QueryState) { events.Add("released a"); }, {});
    // Twelve events: two created, six rows, two complete and two released.
    ASSERT_TRUE(StepUntilEvents(12));
    // The main thread may take a's completion while the worker reads b's rows; each
    // thread's own order is fixed.
    std::vector<std::string> rows, delivered;
    for (const std::string& e : events.Get()) (e.starts_with("row") ? rows : delivered).push_back(e);
    EXPECT_THAT(rows, ElementsAreArray({"row a1", "row a2", "row a3", "row b1", "row b2", "row b3"}));
    EXPECT_THAT(delivered,
                ElementsAreArray({"created a", "created b", "complete a", "complete b", "released b", "released a"}));
    const auto all = events.Get();
    const auto at = [&all](const char* e) { return std::find(all.begin(), all.end(), e) - all.begin(); };
    EXPECT_GT(at("complete b"), at("row b3"));
    EXPECT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers.count(mainThread), 0u);
}

TEST_F(AsyncQueryRunnerTest, ARowCallbackReturningFalseEndsTheStep) {
    const fs::path file = NumbersDB(dir, "numbers.db", 5);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open(file.string());
    connection->Prepare("SELECT n FROM numbers ORDER BY n", [&](std::shared_ptr<AsyncQuery> qr, QueryState) {
        connection->Step(
            qr,
            [&](AsyncQuery& q, bool hasRow, const QueryState&) {
                // A call without a row would show up as row 0, so its absence below proves that
                // the step ends without one final call.
                events.Add("row " + std::to_string(hasRow ? q.GetInt("n") : 0));
                // With rows 1 to 5: 1 < 2 goes on, 2 < 2 is false and stops the step, so rows 3, 4
                // and 5 are never handed over.
                return hasRow && q.GetInt("n") < 2;
            },
            [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("complete"); }, {});
    }, {});
    ASSERT_TRUE(StepUntilEvents(3));
    StepFrames(app, 3);
    EXPECT_THAT(events.Get(), ElementsAre("row 1", "row 2", "complete"));
}

TEST_F(AsyncQueryRunnerTest, TheStateGoesBackToEveryCallback) {
    const fs::path file = NumbersDB(dir, "numbers.db", 2);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open(file.string());
    // A shared pointer goes into the state, so copies of the state still lead to this one vector
    // and the test can read what the worker put in.
    auto collector = std::make_shared<std::vector<int>>();
    connection->Prepare("SELECT n FROM numbers ORDER BY n", [&](std::shared_ptr<AsyncQuery> qr, QueryState state) {
        connection->Step(
            qr,
            [](AsyncQuery& q, bool hasRow, const QueryState& s) {
                // any_cast must name the stored type exactly, here the shared pointer to the
                // vector; any other type throws std::bad_any_cast.
                if (hasRow) std::any_cast<std::shared_ptr<std::vector<int>>>(s)->push_back(q.GetInt("n"));
                return hasRow;
            },
            [&](std::shared_ptr<AsyncQuery> done, QueryState s) {
                // Release gets a state of its own: 42 if the collector holds both rows, otherwise
                // -1. The logged 42 therefore proves that the step's state reached its completion
                // and that the release's state came back.
                connection->Release(done, [&](QueryState released) {
                    events.Add(std::to_string(std::any_cast<int>(released)));
                }, std::any_cast<std::shared_ptr<std::vector<int>>>(s)->size() == 2 ? 42 : -1);
            },
            state);
    }, collector);
    ASSERT_TRUE(StepUntilEvents(1));
    EXPECT_THAT(events.Get(), ElementsAre("42"));
    EXPECT_THAT(*collector, ElementsAre(1, 2));
}

struct BadRequest {
    const char* name;
    const char* file;  // under the test folder; "numbers.db" exists
    const char* sql;
};

class AsyncQueryRunnerErrors : public AsyncQueryRunnerTest, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(AsyncQueryRunnerErrors, AFailedPrepareYieldsAnInvalidQueryThatEndsAtOnce) {
    NumbersDB(dir, "numbers.db", 2);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open((dir.path() / GetParam().file).string());
    bool valid = true;
    connection->Prepare(GetParam().sql, [&](std::shared_ptr<AsyncQuery> qr, QueryState) {
        valid = qr->IsValid();
        connection->Step(
            qr,
            [&](AsyncQuery& q, bool hasRow, const QueryState&) {
                // The + binds before the ?:, so the number and the word belong to the branch
                // without a row. An invalid query reads as 0 and empty text, which gives "no row
                // 0".
                events.Add(hasRow ? "row" : "no row " + std::to_string(q.GetInt("n")) + q.GetText("word"));
                return true;
            },
            [&](std::shared_ptr<AsyncQuery> done, QueryState) {
                events.Add("complete");
                connection->Release(done, [&](QueryState) { events.Add("released"); }, {});
            },
            {});
    }, {});
    ASSERT_TRUE(StepUntilEvents(3));
    EXPECT_FALSE(valid);
    EXPECT_THAT(events.Get(), ElementsAre("no row 0", "complete", "released"));
    EXPECT_THAT(Matching(app.log().Lines(), {"AsyncQueryRunner", GetParam().sql}), ::testing::SizeIs(1));
}

// Bad syntax, an unknown table and an absent file must all look the same to the callbacks. The
// last request's SQL is valid, so only the file makes it fail.
INSTANTIATE_TEST_SUITE_P(Requests, AsyncQueryRunnerErrors,
                         ::testing::Values(BadRequest{"BadSql", "numbers.db", "SELEC n FROM numbers"},
                                           BadRequest{"NoTable", "numbers.db", "SELECT * FROM letters"},
                                           BadRequest{"NoFile", "missing.db", "SELECT * FROM numbers"}),
                         [](const ::testing::TestParamInfo<BadRequest>& p) { return std::string(p.param.name); });

TEST_F(AsyncQueryRunnerTest, AMissingColumnReadsAsZeroOrEmpty) {
    const fs::path file = NumbersDB(dir, "numbers.db", 1);
    AsyncQueryRunner runner(PostToApp());
    auto connection = runner.Open(file.string());
    connection->Prepare("SELECT n FROM numbers", [&](std::shared_ptr<AsyncQuery> qr, QueryState) {
        connection->Step(
            qr,
            [&](AsyncQuery& q, bool hasRow, const QueryState&) {
                if (hasRow) events.Add(std::to_string(q.GetInt("nope")) + "[" + q.GetText("nope") + "]" +
                                       (q.IsNull("nope") ? " null" : " value"));
                return hasRow;
            },
            [](std::shared_ptr<AsyncQuery>, QueryState) {}, {});
    }, {});
    ASSERT_TRUE(StepUntilEvents(1));
    EXPECT_THAT(events.Get(), ElementsAre("0[] null"));
}

// --- shutting down ----------------------------------------------------------------------

// Collects posted callbacks instead of handing them to an app, so a test can run them late.
struct HeldCallbacks {
    std::mutex mutex;
    std::vector<std::function<void()>> held;
    AsyncQueryRunner::PostToMainThread Post() {
        return [this](std::function<void()> work) {
            std::lock_guard lock(mutex);
            held.push_back(std::move(work));
        };
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return held.size();
    }
    void RunAll() {
        // The list is swapped out under the lock and run without it, so a callback may post again
        // without blocking on a mutex its own thread holds. What it posts stays held for the next
        // RunAll.
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mutex);
            work.swap(held);
        }
        for (auto& w : work) w();
    }
};

// Polls about once a millisecond, up to 5000 times, so it gives up after five seconds or a little
// more. It steps no frames, and the last check after the loop decides the result.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST(AsyncQueryRunnerShutdown, FinishesTheTaskInHandDropsTheRestAndDeliversNothing) {
    TempDir dir;
    const fs::path file = NumbersDB(dir, "numbers.db", 2);
    HeldCallbacks main;
    Events events;
    AsyncQueryRunner runner(main.Post());
    auto connection = runner.Open(file.string());

    std::shared_ptr<AsyncQuery> query;
    connection->Prepare("SELECT n FROM numbers", [&](std::shared_ptr<AsyncQuery> qr, QueryState) {
        query = qr;
        events.Add("created");
    }, {});
    ASSERT_TRUE(WaitFor([&] { return main.Count() == 1; }));
    main.RunAll();
    ASSERT_TRUE(query);

    // Hold the worker inside a row callback while more work queues up behind it.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    connection->Step(
        query,
        [&, released](AsyncQuery&, bool, const QueryState&) {
            entered.set_value();
            released.wait();
            events.Add("task in hand finished");
            return false;
        },
        [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("complete"); }, {});
    connection->Prepare("SELECT 1", [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("queued created"); }, {});
    // The shutdown must not start until the worker is inside the row callback. Otherwise the step
    // could still be in the queue and be dropped instead of finished.
    entered.get_future().wait();

    // The release has to come from a third thread: this one blocks in Shutdown until the row
    // callback returns, and the callback waits for the release.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    runner.Shutdown();  // waits for the task in hand
    releaser.join();
    runner.Shutdown();  // a second time does nothing

    // Work asked for afterwards is ignored.
    connection->Prepare("SELECT 2", [&](std::shared_ptr<AsyncQuery>, QueryState) { events.Add("late created"); }, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    main.RunAll();  // even the callback posted before the shutdown stays silent
    EXPECT_THAT(events.Get(), ElementsAre("created", "task in hand finished"));
}

TEST(AsyncQueryRunnerShutdown, DestroyingARunnerWithWorkQueuedIsClean) {
    TempDir dir;
    const fs::path file = NumbersDB(dir, "numbers.db", 200);
    HeldCallbacks main;
    std::shared_ptr<AsyncConnection> survivor;
    {
        AsyncQueryRunner runner(main.Post());
        survivor = runner.Open(file.string());
        for (int i = 0; i < 50; ++i) {
            survivor->Prepare("SELECT * FROM numbers", [](std::shared_ptr<AsyncQuery>, QueryState) {}, {});
            // The query is null, so these tasks have nothing to read and must do no harm.
            survivor->Step(nullptr, [](AsyncQuery&, bool, const QueryState&) { return false; },
                           [](std::shared_ptr<AsyncQuery>, QueryState) {}, {});
        }
    }
    // The connection outlives its runner and ignores what it is asked.
    survivor->Prepare("SELECT 1", [](std::shared_ptr<AsyncQuery>, QueryState) { ADD_FAILURE(); }, {});
    // Runs what was posted before the runner went away, now that it is gone; the callbacks must
    // not need it.
    main.RunAll();
    survivor.reset();
}

}  // namespace
}  // namespace tw::test
