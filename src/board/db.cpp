// SQLite and PostgreSQL behind the board's one interface (see db.h).
#include "board/db.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <charconv>
#include <cstring>

namespace vendra::board {

// Puts SQLite and PostgreSQL behind one Connection interface and shares the connections among
// threads. connect picks the class by the parsed URL; both classes bind the Value list as
// parameters and give each result cell as text, raw bytes or null, which Row's accessors read.
// Pool::take hands out a Lease, opening a connection when no idle one serves, and the Lease's
// destructor brings it back through give. Failed queries leave as DbError, except in rollback,
// which swallows them. A null cell throws here, so a column that may be null is tested with null()
// first.
const std::string& Row::text(std::size_t i) const {
  const auto& cell = cells.at(i);
  if (!cell) throw DbError("column " + std::to_string(i) + " is null");
  return *cell;
}

// The whole cell must be a number that fits 64 bits: "42" passes, while "", "42x" and "4.0" throw.
std::int64_t Row::integer(std::size_t i) const {
  const std::string& t = text(i);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (error != std::errc{} || end != t.data() + t.size())
    throw DbError("column " + std::to_string(i) + " is not a number");
  return value;
}

// Called while another exception is on its way out, so a failure here, as on a lost connection,
// must not replace that one.
void Connection::rollback() noexcept {
  try {
    query("ROLLBACK");
  } catch (...) {
  }
}

DatabaseUrl DatabaseUrl::parse(const std::string& url) {
  if (url.starts_with("sqlite:")) {
    // The prefix is 7 characters long: sqlite:vendra-board.db leaves vendra-board.db.
    DatabaseUrl d{Engine::sqlite, url.substr(7)};
    if (d.target.empty()) throw BadDatabaseUrl("sqlite: needs a file name (sqlite:FILE)");
    return d;
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
    return DatabaseUrl{Engine::postgresql, url};
  throw BadDatabaseUrl("the database is sqlite:FILE or postgresql://..., not \"" + url + "\"");
}

namespace {

// ---- SQLite ----------------------------------------------------------------

// $N becomes ?N, and the row locks PostgreSQL needs go: SQLite's write
// transaction holds the whole file.
std::string sqliteForm(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < sql.size(); ++i) {
    // Every dollar sign changes, even within a quoted literal, so text that holds one has to be
    // passed as a value. $12 becomes ?12, which keeps its number, and one value can be used in
    // several places.
    if (sql[i] == '$') {
      out += '?';
      continue;
    }
    out += sql[i];
  }
  // The longer text goes first; the other way round, " SKIP LOCKED" would be left behind and
  // SQLite would reject the statement.
  for (std::string_view lock : {" FOR UPDATE SKIP LOCKED", " FOR UPDATE"}) {
    for (std::size_t at; (at = out.find(lock)) != std::string::npos;) out.erase(at, lock.size());
  }
  return out;
}

// One SQLite handle. It is opened without SQLite's own mutex, so two threads must not use it at
// once; the pool's leases see to that.
class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const std::string& file) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually gives a handle even when opening fails. It holds the message and must be
      // closed, so the text is copied first.
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DbError("cannot open " + file + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    // WAL: readers do not wait for the writer; FULL sync: a committed game
    // survives a power cut, not only a killed process.
    execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  // Prepares, binds, then steps until done. Cells are copied out of the statement, since SQLite's
  // pointers last only until the next step.
  Rows query(std::string_view sql, const std::vector<Value>& values) override {
    const std::string text = sqliteForm(sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) !=
        SQLITE_OK)
      fail("prepare");
    // Frees the statement on every way out, the throws of fail included. sqlite3_close would
    // refuse to close while a statement is left.
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    for (std::size_t i = 0; i < values.size(); ++i) {
      // SQLite counts parameters from 1.
      const int at = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(values[i]))
        rc = sqlite3_bind_null(stmt, at);
      else if (auto* n = std::get_if<std::int64_t>(&values[i]))
        rc = sqlite3_bind_int64(stmt, at, *n);
      else if (auto* s = std::get_if<std::string>(&values[i]))
        rc = sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      else {
        const auto& b = std::get<Blob>(values[i]).bytes;
        rc = sqlite3_bind_blob(stmt, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) fail("bind");
    }
    Rows rows;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail("step");
      Row row;
      const int n = sqlite3_column_count(stmt);
      for (int c = 0; c < n; ++c) {
        // Read before the cell is fetched, because a conversion to text can change what SQLite
        // reports as the type.
        const int type = sqlite3_column_type(stmt, c);
        if (type == SQLITE_NULL) {
          row.cells.emplace_back();
        } else if (type == SQLITE_BLOB) {
          const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
          // An empty blob comes as a null pointer; it becomes an empty string and so stays apart
          // from SQL's null.
          row.cells.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(stmt, c)));
        } else {
          // Numbers are turned into text here, 42 into "42", for Row::integer to parse back. The
          // text is asked for before its length, so that the length is that of the converted form.
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.cells.emplace_back(std::string(p, sqlite3_column_bytes(stmt, c)));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void execScript(std::string_view sql) override {
    char* error = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown";
      // The message is SQLite's own memory: copied above, then freed before the throw.
      sqlite3_free(error);
      throw DbError("sqlite: " + message);
    }
  }
  // Waiting for another writer happens here, within the busy timeout, and not at the first write
  // in the middle of the work.
  void beginWrite() override { query("BEGIN IMMEDIATE", {}); }
  std::int64_t changes() override { return sqlite3_changes64(db_); }
  Engine engine() const override { return Engine::sqlite; }

 private:
  [[noreturn]] void fail(const char* what) {
    throw DbError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
};

// ---- PostgreSQL ------------------------------------------------------------

constexpr Oid kByteaOid = 17;

// Example: \x4a6f gives the two bytes "Jo".
std::string unhex(const char* text, int length) {
  // bytea in text form: \x then two hex digits a byte.
  std::string out;
  // Text without the \x prefix is passed on unchanged.
  if (length < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, length);
  out.reserve((length - 2) / 2);
  // Setting bit 0x20 makes letters lower-case, so 'A' and 'a' both give 10. Other characters are
  // not checked for.
  const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (int i = 2; i + 1 < length; i += 2)
    out += static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1]));
  return out;
}

// One libpq connection, for one thread at a time. Values travel apart from the SQL text, and
// results come back as text.
class PgConnection final : public Connection {
 public:
  explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
      // A failed connection still has to be freed, and the destructor does not run when the
      // constructor throws; PQfinish accepts null.
      PQfinish(conn_);
      throw DbError("cannot connect to PostgreSQL: " + message);
    }
    // No notices on stderr (CREATE ... IF NOT EXISTS tells of each).
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~PgConnection() override { PQfinish(conn_); }

  Rows query(std::string_view sql, const std::vector<Value>& values) override {
    std::vector<std::string> texts(values.size());
    // A pointer left null is how libpq is told of SQL's null, so null values just skip the loop's
    // body.
    std::vector<const char*> pointers(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (std::holds_alternative<std::nullptr_t>(values[i])) continue;
      if (auto* n = std::get_if<std::int64_t>(&values[i]))
        texts[i] = std::to_string(*n);
      else if (auto* s = std::get_if<std::string>(&values[i]))
        texts[i] = *s;
      else {
        texts[i] = std::get<Blob>(values[i]).bytes;
        // Format 1 sends the bytes as they are, zero bytes included; the other values go as text,
        // where libpq ignores the length.
        formats[i] = 1;
      }
      // texts has its full size from the start, so its strings do not move and these pointers hold
      // until the call.
      pointers[i] = texts[i].data();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    PGresult* result =
        PQexecParams(conn_, std::string(sql).c_str(), static_cast<int>(values.size()), nullptr,
                     pointers.data(), lengths.data(), formats.data(), 0);
    // Frees the result on return and on throw. libpq takes a null result too: its status reads as
    // a fatal error.
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{result};
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw DbError(std::string("postgresql: ") + PQerrorMessage(conn_));
    // An empty string for statements that have no row count, such as BEGIN. Each query overwrites
    // changes_, so it must be read before the next one, COMMIT included.
    const char* affected = PQcmdTuples(result);
    changes_ = affected && *affected ? std::atoll(affected) : 0;
    Rows rows;
    const int n = PQntuples(result), columns = PQnfields(result);
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
      Row row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) {
          row.cells.emplace_back();
          continue;
        }
        const char* v = PQgetvalue(result, r, c);
        const int length = PQgetlength(result, r, c);
        row.cells.emplace_back(PQftype(result, c) == kByteaOid ? unhex(v, length)
                                                               : std::string(v, length));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // PQexec takes several statements in one text, which PQexecParams does not. It stops at the
  // first that fails.
  void execScript(std::string_view sql) override {
    PGresult* result = PQexec(conn_, std::string(sql).c_str());
    const auto status = PQresultStatus(result);
    // The error text belongs to the connection, so the result can go before the check.
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw DbError(std::string("postgresql: ") + PQerrorMessage(conn_));
  }
  void beginWrite() override { query("BEGIN", {}); }
  std::int64_t changes() override { return changes_; }
  Engine engine() const override { return Engine::postgresql; }
  // Tells what libpq has already noticed; it does not ask the server.
  bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }
  // An idle connection hears nothing from its server unless the server is
  // going away (its last message, or the socket closed).
  bool usable() override {
    if (broken()) return false;
    // Polls with no wait. Only 0, nothing to read and no fault, counts as usable.
    pollfd socket{PQsocket(conn_), POLLIN, 0};
    return ::poll(&socket, 1, 0) == 0;
  }

 private:
  PGconn* conn_;
  std::int64_t changes_ = 0;
};

}  // namespace

// Opens a new connection on each call; sharing them is the pool's part.
std::unique_ptr<Connection> connect(const DatabaseUrl& url) {
  if (url.engine == Engine::sqlite) return std::make_unique<SqliteConnection>(url.target);
  return std::make_unique<PgConnection>(url.target);
}

Pool::Lease::~Lease() {
  // A moved-from lease has no pool and gives nothing back. A discarded one passes null, by which
  // give learns that a place is free.
  if (pool_) pool_->give(std::move(c_));
}

Pool::Lease Pool::take() {
  std::unique_lock lock(mutex_);
  // open_ counts idle, leased and just opening connections, so a thread waits only when all size_
  // places are in use.
  freed_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
  while (!idle_.empty()) {
    // The one given back last is tried first.
    auto c = std::move(idle_.back());
    idle_.pop_back();
    if (c->usable()) return Lease(*this, std::move(c));
    --open_;  // closed under it: dropped, and another tried
  }
  // The place is counted before the lock goes, so other threads cannot open too many while this
  // one connects, which may be slow.
  ++open_;
  lock.unlock();
  try {
    return Lease(*this, connect(url_));
  } catch (...) {
    // Connecting failed: the place is given back and a waiting thread may try it.
    lock.lock();
    --open_;
    freed_.notify_one();
    throw;
  }
}

void Pool::give(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mutex_);
  if (c) {
    // A PostgreSQL connection that broke is dropped; the next take opens
    // a fresh one.
    auto* pg = dynamic_cast<PgConnection*>(c.get());
    if (pg && pg->broken())
      --open_;
    else
      idle_.push_back(std::move(c));
  } else {
    --open_;
  }
  // Wakes a waiter even when the connection was dropped, since the free place lets it open
  // another.
  freed_.notify_one();
}

}  // namespace vendra::board
