// The board's storage: one small interface over SQLite and PostgreSQL, so
// that every query of the board is written once. Queries take their values
// as $1, $2, ... (PostgreSQL's form; SQLite gets ?1, ?2, ...) and give rows
// of text, blobs as their bytes. A connection is used by one thread at a
// time; the pool hands them out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vendra::board {

// A fault of the database (a lost connection, a broken query). Its message
// is for the log only: no answer shows it.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A database URL that cannot be used: told to the operator at start.
class BadDatabaseUrl : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Blob {
  std::string bytes;
};
using Value = std::variant<std::nullptr_t, std::int64_t, std::string, Blob>;

struct Row {
  std::vector<std::optional<std::string>> cells;
  bool null(std::size_t i) const { return !cells.at(i).has_value(); }
  const std::string& text(std::size_t i) const;
  std::int64_t integer(std::size_t i) const;
};
using Rows = std::vector<Row>;

enum class Engine { sqlite, postgresql };

class Connection {
 public:
  virtual ~Connection() = default;
  // Runs one statement (several for schema text without values).
  virtual Rows query(std::string_view sql, const std::vector<Value>& values = {}) = 0;
  virtual void execScript(std::string_view sql) = 0;
  // A transaction that writes: SQLite takes its write lock at once.
  virtual void beginWrite() = 0;
  void commit() { query("COMMIT"); }
  void rollback() noexcept;
  // The number of rows the last INSERT, UPDATE or DELETE touched.
  virtual std::int64_t changes() = 0;
  virtual Engine engine() const = 0;
  // Whether it can still be used: a PostgreSQL server that went away
  // leaves its idle connections closed.
  virtual bool usable() { return true; }
};

// Where the data lives, from the command line's --database.
struct DatabaseUrl {
  Engine engine = Engine::sqlite;
  std::string target;                                // SQLite's file, or the whole PostgreSQL URL
  static DatabaseUrl parse(const std::string& url);  // throws BadDatabaseUrl
};

std::unique_ptr<Connection> connect(const DatabaseUrl& url);

// Connections shared by the threads: at most `size` open.
class Pool {
 public:
  Pool(DatabaseUrl url, std::size_t size) : url_(std::move(url)), size_(size) {}
  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(&pool), c_(std::move(c)) {}
    Lease(Lease&& other) noexcept : pool_(other.pool_), c_(std::move(other.c_)) {
      other.pool_ = nullptr;
    }
    ~Lease();
    Connection* operator->() { return c_.get(); }
    Connection& operator*() { return *c_; }
    // The connection broke: it is closed, not handed out again.
    void discard() { c_.reset(); }

   private:
    Pool* pool_;
    std::unique_ptr<Connection> c_;
  };
  Lease take();
  const DatabaseUrl& url() const { return url_; }

 private:
  void give(std::unique_ptr<Connection> c);
  DatabaseUrl url_;
  std::size_t size_;
  std::size_t open_ = 0;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

// Runs `work` in a write transaction, committed when it returns; rolled
// back when it throws, and the exception passes on.
template <class Work>
auto inTransaction(Connection& c, Work&& work) {
  c.beginWrite();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      c.commit();
    } else {
      auto result = work();
      c.commit();
      return result;
    }
  } catch (...) {
    c.rollback();
    throw;
  }
}

}  // namespace vendra::board
