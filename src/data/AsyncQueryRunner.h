#pragma once
// Runs SQLite queries off the main thread.
//
// One worker thread serves every connection of a runner, first in, first out. Opening,
// preparing, stepping and releasing are queued in the order they are asked for; the row
// callback of a step runs on the worker; the "created", completion and "released" callbacks
// are handed to `postToMainThread` when their work has finished, so they reach the main
// thread in the order the work finished. A runner that is shut down (or destroyed) finishes
// the task in hand, drops the rest, and none of its callbacks runs from then on (not even one
// already posted); connections and queries that outlive it ignore further requests.
//
// Errors (a file that will not open, bad SQL, a failing step) never throw: they are written
// to the developer log, a failed prepare yields an invalid query, and stepping an invalid or
// failing query ends as if the rows had run out.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tw {

// Whatever the caller hands along with a request; passed back to its callbacks.
using QueryState = std::any;

class AsyncQuery;
class AsyncConnection;

class AsyncQueryRunner {
public:
    using PostToMainThread = std::function<void(std::function<void()>)>;

    // `postToMainThread` must be safe to call from the worker thread.
    explicit AsyncQueryRunner(PostToMainThread postToMainThread);
    ~AsyncQueryRunner();
    AsyncQueryRunner(const AsyncQueryRunner&) = delete;
    AsyncQueryRunner& operator=(const AsyncQueryRunner&) = delete;

    // Opens a connection on a database file (read and write, never creating the file).
    // The open itself is queued like any other work; there is no completion callback.
    std::shared_ptr<AsyncConnection> Open(std::string path);

    // Waits for the task in hand, drops the queued ones and stops the worker. Idempotent.
    void Shutdown();
    // Blocks until every task queued so far has run and posted its callback (at once when
    // shut down). Not to be called from a callback running on the worker.
    void WaitIdle();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

class AsyncConnection {
public:
    using CreatedCallback = std::function<void(std::shared_ptr<AsyncQuery> qr, QueryState state)>;
    // Called on the worker after each step; return true to step again.
    using RowCallback = std::function<bool(AsyncQuery& qr, bool hasRow, const QueryState& state)>;
    using CompleteCallback = std::function<void(std::shared_ptr<AsyncQuery> qr, QueryState state)>;
    using ReleasedCallback = std::function<void(QueryState state)>;

    // Prepares `sql`, then posts created(query, state).
    void Prepare(std::string sql, CreatedCallback created, QueryState state);
    // Steps the query on the worker, calling onRow after each step while it returns true,
    // then posts complete(query, state).
    void Step(std::shared_ptr<AsyncQuery> qr, RowCallback onRow, CompleteCallback complete,
              QueryState state);
    // Finalises the query, then posts released(state).
    void Release(std::shared_ptr<AsyncQuery> qr, ReleasedCallback released, QueryState state);

    const std::string& Path() const { return path_; }

    struct Handle;
    AsyncConnection(std::shared_ptr<AsyncQueryRunner::Core> core, std::string path);
    ~AsyncConnection();
    AsyncConnection(const AsyncConnection&) = delete;
    AsyncConnection& operator=(const AsyncConnection&) = delete;

private:
    std::shared_ptr<AsyncQueryRunner::Core> core_;
    std::shared_ptr<Handle> handle_;  // touched only on the worker
    std::string path_;
};

// A prepared statement of a runner connection. Its columns are read inside a row callback,
// on the worker; a column that does not exist reads as 0 or as empty text.
class AsyncQuery {
public:
    bool IsValid() const;
    const std::string& Sql() const { return sql_; }

    int GetInt(std::string_view column) const;
    std::string GetText(std::string_view column) const;
    bool IsNull(std::string_view column) const;

    struct Statement;
    AsyncQuery(std::string sql, std::shared_ptr<AsyncConnection::Handle> connection);
    ~AsyncQuery();
    AsyncQuery(const AsyncQuery&) = delete;
    AsyncQuery& operator=(const AsyncQuery&) = delete;

private:
    friend class AsyncConnection;
    std::string sql_;
    // Keeps the connection open for as long as the statement lives.
    std::shared_ptr<AsyncConnection::Handle> connection_;
    std::unique_ptr<Statement> statement_;
};

}  // namespace tw
