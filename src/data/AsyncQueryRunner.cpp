/*
 * Runs SQLite work on one worker thread fed by a mutex-guarded queue. Connections turn each
 * request into a task; the worker runs it, then hands the caller's callback to the main thread
 * through Post. Core holds the queue, the thread and the stop flags, and is shared by the runner
 * and its connections, so a connection can still call Enqueue after the runner is gone and is
 * simply refused. The database sits in a Handle shared by the connection and its queries, and
 * closes when the last of them lets go.
 */
#include "data/AsyncQueryRunner.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/log/DevLog.h"

namespace tw {

namespace {
// How long SQLite keeps retrying a locked database before the call fails; the worker is held up
// meanwhile, and so is every task behind it.
constexpr int kBusyTimeoutMs = 5000;
}

struct AsyncQueryRunner::Core {
    explicit Core(PostToMainThread post) : postToMainThread(std::move(post)) {}

    // Queues a task for the worker; false once the runner is shutting down.
    bool Enqueue(std::function<void()> task) {
        {
            // The flag is tested under the same lock that Shutdown sets it in, so no task can slip
            // into the queue after Shutdown has emptied it.
            std::lock_guard lock(mutex);
            if (stopping) return false;
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
        return true;
    }

    // Hands a finished piece of work to the main thread, unless the runner is going away.
    // A callback still waiting there when the runner shuts down is dropped too.
    void Post(std::function<void()> callback) {
        // The flag is atomic because this read takes no lock. The second check, on cancelled,
        // happens when the callback finally runs and covers a shutdown in between.
        if (stopping.load() || !postToMainThread) return;
        postToMainThread([cancelled = cancelled, callback = std::move(callback)]() mutable {
            if (!cancelled->load()) callback();
        });
    }

    void Run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping.load() || !tasks.empty(); });
                // Tested before the queue, so stopping wins over waiting tasks.
                if (stopping.load()) return;
                task = std::move(tasks.front());
                tasks.pop_front();
                // Set in the same locked section as the pop; otherwise WaitIdle could see an empty
                // queue while the last task was still to run.
                busy = true;
            }
            // An exception leaving a thread's function ends the whole program, so a throwing task
            // is logged and the loop goes on to the next one.
            try {
                task();
            } catch (const std::exception& e) {
                Log(std::string("AsyncQueryRunner: ") + e.what());
            } catch (...) {
                Log("AsyncQueryRunner: unknown failure");
            }
            task = nullptr;  // what it held goes before the runner counts as idle
            {
                std::lock_guard lock(mutex);
                busy = false;
            }
            idle.notify_all();
        }
    }

    void WaitIdle() {
        if (worker.get_id() == std::this_thread::get_id()) return;  // it would wait for itself
        std::unique_lock lock(mutex);
        // Both conditions are needed: a task in hand has already left the queue. Stopping also
        // ends the wait, since dropped tasks will never run.
        idle.wait(lock, [this] { return stopping.load() || (tasks.empty() && !busy); });
    }

    // A second call finds an empty queue and a thread no longer joinable, so it does nothing more.
    void Shutdown() {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            cancelled->store(true);
            // Destroying a task can destroy a connection it captured, whose destructor calls
            // Enqueue and takes this mutex; doing that under the lock would deadlock.
            dropped.swap(tasks);
        }
        wake.notify_all();
        idle.notify_all();
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id()) {
                worker.detach();  // shut down from one of its own tasks: it ends after this one
            } else {
                worker.join();
            }
        }
        // The dropped tasks (and whatever they hold) go away here, outside the lock.
    }

    PostToMainThread postToMainThread;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool busy = false;  // a task is in hand
    std::atomic<bool> stopping{false};
    // Shared with the callbacks posted to the main thread, which may outlive the runner.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread worker;
};

// db stays null until the queued open succeeds, and for good if it fails; Prepare tests for that.
struct AsyncConnection::Handle {
    std::unique_ptr<SQLite::Database> db;
};

struct AsyncQuery::Statement {
    Statement(SQLite::Database& db, const std::string& sql) : statement(db, sql) {}
    SQLite::Statement statement;
};

// --- runner ---------------------------------------------------------------------

AsyncQueryRunner::AsyncQueryRunner(PostToMainThread postToMainThread)
    : core_(std::make_shared<Core>(std::move(postToMainThread))) {
    // The thread starts in the constructor's body, once Core is fully built, because Run uses the
    // mutex and queue at once.
    Core* core = core_.get();
    core_->worker = std::thread([core] { core->Run(); });
}

AsyncQueryRunner::~AsyncQueryRunner() { Shutdown(); }

void AsyncQueryRunner::Shutdown() { core_->Shutdown(); }

void AsyncQueryRunner::WaitIdle() { core_->WaitIdle(); }

std::shared_ptr<AsyncConnection> AsyncQueryRunner::Open(std::string path) {
    auto connection = std::make_shared<AsyncConnection>(core_, std::move(path));
    return connection;
}

// --- connection -----------------------------------------------------------------

AsyncConnection::AsyncConnection(std::shared_ptr<AsyncQueryRunner::Core> core, std::string path)
    : core_(std::move(core)), handle_(std::make_shared<Handle>()), path_(std::move(path)) {
    // The task holds its own reference to the handle, so the connection may be destroyed before
    // the open has run.
    core_->Enqueue([handle = handle_, path = path_] {
        try {
            handle->db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
            handle->db->setBusyTimeout(kBusyTimeoutMs);
        } catch (const std::exception& e) {
            Log("AsyncQueryRunner: cannot open " + path + ": " + e.what());
        }
    });
}

AsyncConnection::~AsyncConnection() {
    // Close on the worker, after whatever is still queued for this connection.
    core_->Enqueue([handle = std::move(handle_)]() mutable { handle.reset(); });
}

void AsyncConnection::Prepare(std::string sql, CreatedCallback created, QueryState state) {
    // A plain pointer, because the task is stored in Core's own queue and a shared one would make
    // Core own itself while the task waits.
    AsyncQueryRunner::Core* core = core_.get();
    core_->Enqueue([core, handle = handle_, sql = std::move(sql), created = std::move(created),
                    state = std::move(state)]() mutable {
        auto qr = std::make_shared<AsyncQuery>(sql, handle);
        if (handle->db) {
            try {
                qr->statement_ = std::make_unique<AsyncQuery::Statement>(*handle->db, sql);
            } catch (const std::exception& e) {
                Log("AsyncQueryRunner: cannot prepare \"" + sql + "\": " + e.what());
            }
        } else {
            Log("AsyncQueryRunner: cannot prepare \"" + sql + "\": the database is not open");
        }
        // Posted after a failed prepare too, so the caller gets a query whose IsValid is false.
        core->Post([created = std::move(created), qr = std::move(qr), state = std::move(state)]() mutable {
            if (created) created(std::move(qr), std::move(state));
        });
    });
}

void AsyncConnection::Step(std::shared_ptr<AsyncQuery> qr, RowCallback onRow, CompleteCallback complete,
                           QueryState state) {
    AsyncQueryRunner::Core* core = core_.get();
    core_->Enqueue([core, qr = std::move(qr), onRow = std::move(onRow), complete = std::move(complete),
                    state = std::move(state)]() mutable {
        for (;;) {
            bool hasRow = false;
            if (qr && qr->statement_) {
                try {
                    hasRow = qr->statement_->statement.executeStep();
                } catch (const std::exception& e) {
                    Log("AsyncQueryRunner: step of \"" + qr->Sql() + "\" failed: " + e.what());
                    qr->statement_.reset();  // a failed statement yields no more rows
                }
            }
            // onRow also sees the end of the rows: two rows give calls with true, true and false.
            // Without an onRow the statement is stepped once, which suits one that returns no
            // rows.
            const bool more = onRow && qr ? onRow(*qr, hasRow, state) : false;
            if (!hasRow || !more) break;
        }
        core->Post([complete = std::move(complete), qr = std::move(qr), state = std::move(state)]() mutable {
            if (complete) complete(std::move(qr), std::move(state));
        });
    });
}

void AsyncConnection::Release(std::shared_ptr<AsyncQuery> qr, ReleasedCallback released, QueryState state) {
    AsyncQueryRunner::Core* core = core_.get();
    core_->Enqueue([core, qr = std::move(qr), released = std::move(released),
                    state = std::move(state)]() mutable {
        // Resets the statement itself, not just this reference, so other holders of the query find
        // it invalid from here on.
        if (qr) qr->statement_.reset();  // finalises the statement
        qr.reset();
        core->Post([released = std::move(released), state = std::move(state)]() mutable {
            if (released) released(std::move(state));
        });
    });
}

// --- query ----------------------------------------------------------------------

AsyncQuery::AsyncQuery(std::string sql, std::shared_ptr<AsyncConnection::Handle> connection)
    : sql_(std::move(sql)), connection_(std::move(connection)) {}

AsyncQuery::~AsyncQuery() {
    statement_.reset();  // before the connection it belongs to
}

bool AsyncQuery::IsValid() const { return statement_ != nullptr; }

int AsyncQuery::GetInt(std::string_view column) const {
    if (!statement_) return 0;
    try {
        // The view may lack a terminating null, which getColumn's C string needs; the temporary
        // string lives until the full expression ends.
        return statement_->statement.getColumn(std::string(column).c_str()).getInt();
    } catch (const std::exception& e) {
        Log("AsyncQueryRunner: no column " + std::string(column) + ": " + e.what());
        return 0;
    }
}

std::string AsyncQuery::GetText(std::string_view column) const {
    if (!statement_) return {};
    try {
        return statement_->statement.getColumn(std::string(column).c_str()).getString();
    } catch (const std::exception& e) {
        Log("AsyncQueryRunner: no column " + std::string(column) + ": " + e.what());
        return {};
    }
}

// Unlike GetInt, where a null column and a stored 0 look alike, this tells them apart; an invalid
// query or an unknown column counts as null, without a log line.
bool AsyncQuery::IsNull(std::string_view column) const {
    if (!statement_) return true;
    try {
        return statement_->statement.getColumn(std::string(column).c_str()).isNull();
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace tw
