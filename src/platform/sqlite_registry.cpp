#include "platform/sqlite_registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace pav::platform {

namespace {

// A second copy of the program waits this long for the other's transaction to end.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys ("
    "  root INTEGER NOT NULL, folded TEXT NOT NULL, parent TEXT NOT NULL, name TEXT NOT NULL,"
    "  PRIMARY KEY (root, folded));"
    "CREATE INDEX IF NOT EXISTS reg_keys_by_parent ON reg_keys (root, parent);"
    "CREATE TABLE IF NOT EXISTS reg_values ("
    "  root INTEGER NOT NULL, key TEXT NOT NULL, folded TEXT NOT NULL, name TEXT NOT NULL,"
    "  type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  PRIMARY KEY (root, key, folded));";

// Windows compares key and value names without regard to case; ASCII letters are folded
// here, other characters compare as they are.
std::string Fold(const std::string& text) {
  return AsciiLowered(text);
}

// A key path as its "\"-separated parts; empty parts (doubled or outer separators) drop.
std::vector<std::string> KeyParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string FoldedPath(const std::vector<std::string>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) path += '\\';
    path += Fold(parts[i]);
  }
  return path;
}

std::string FoldedPath(const std::string& path) {
  auto parts = KeyParts(path);
  return FoldedPath(parts, parts.size());
}

using Failure = SqliteRegistry::Failure;

// What a failed call on db says, read at once (a later call overwrites it).
Failure FailureOf(sqlite3* db, int code) {
  Failure failure;
  int primary = code & 0xff;
  failure.locked = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  failure.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  int system = db ? sqlite3_system_errno(db) : 0;
  if (system != 0) failure.reason += std::string(" (") + std::strerror(system) + ")";
  return failure;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql, Failure& failure) : db_(db), failure_(failure) {
    ok_ = db && Note(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), SQLITE_OK);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value) {
    ok_ = ok_ && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, RegRoot root) {
    return Bind(index, static_cast<std::int64_t>(static_cast<std::uint32_t>(root)));
  }
  Statement& Bind(int index, const std::string& text) {
    ok_ = ok_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, const Bytes& data) {
    // A zero-length blob must still be a blob, not NULL.
    static const unsigned char kEmpty = 0;
    const void* bytes = data.empty() ? &kEmpty : data.data();
    ok_ = ok_ && sqlite3_bind_blob(stmt_, index, bytes, static_cast<int>(data.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }

  // SQLITE_ROW, SQLITE_DONE, or an error code.
  int Step() {
    if (!ok_) return SQLITE_MISUSE;
    int code = sqlite3_step(stmt_);
    if (code != SQLITE_ROW) Note(code, SQLITE_DONE);
    return code;
  }
  bool Run() { return Step() == SQLITE_DONE; }

  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) {
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }
  Bytes Blob(int column) {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
    return data ? Bytes(data, data + size) : Bytes();
  }

 private:
  bool Note(int code, int expected) {
    if (code != expected) failure_ = FailureOf(db_, code);
    return code == expected;
  }

  sqlite3* db_;
  Failure& failure_;
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// One write transaction; rolled back unless committed.
class WriteTransaction {
 public:
  WriteTransaction(sqlite3* db, Failure& failure) : db_(db), failure_(failure) {
    begun_ = db && Note(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  }
  ~WriteTransaction() {
    if (begun_ && !committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool Begun() const { return begun_; }
  bool Commit() {
    committed_ = Note(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    return committed_;
  }

 private:
  bool Note(int code) {
    if (code != SQLITE_OK) failure_ = FailureOf(db_, code);
    return code == SQLITE_OK;
  }

  sqlite3* db_;
  Failure& failure_;
  bool begun_ = false;
  bool committed_ = false;
};

std::vector<std::string> Column(Statement& query) {
  std::vector<std::string> names;
  while (query.Step() == SQLITE_ROW) names.push_back(query.Text(0));
  return names;
}

// SQLite gives a new database file the mode 0644; the store may hold protected secrets,
// so the file is made beforehand, readable by the user alone.
void CreatePrivateFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd >= 0) close(fd);
}

}  // namespace

SqliteRegistry::SqliteRegistry(const std::string& path, OpenMode mode) {
  if (!Open(path, mode) && db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

SqliteRegistry::~SqliteRegistry() {
  sqlite3_close(db_);
}

bool SqliteRegistry::Open(const std::string& path, OpenMode mode) {
  if (path.empty()) {
    failure_.reason = "no path";
    return false;
  }
  bool memory = path == ":memory:";
  int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::CreateIfMissing) {
    flags |= SQLITE_OPEN_CREATE;
    if (!memory) CreatePrivateFile(path);
  }
  if (int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); code != SQLITE_OK) {
    NoteFailure(code);
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Reading the schema tells a database from another file, and waits out a lock.
  if (mode == OpenMode::ReadOnly) return Exec("SELECT count(*) FROM sqlite_master");
  // WAL lets a reader and a writer work side by side; without it (a file system that
  // cannot share memory) the store still works with the rollback journal.
  if (!memory) Exec("PRAGMA journal_mode=WAL");
  return Exec("PRAGMA synchronous=FULL") && Exec(kSchema);
}

bool SqliteRegistry::Exec(const char* sql) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) NoteFailure(code);
  return code == SQLITE_OK;
}

void SqliteRegistry::NoteFailure(int code) {
  failure_ = FailureOf(db_, code);
}

bool SqliteRegistry::InsertKeyChain(RegRoot root, const std::string& path) {
  auto parts = KeyParts(path);
  for (std::size_t count = 1; count <= parts.size(); ++count) {
    Statement insert(db_,
                     "INSERT OR IGNORE INTO reg_keys (root, folded, parent, name) VALUES (?,?,?,?)",
                     failure_);
    insert.Bind(1, root)
        .Bind(2, FoldedPath(parts, count))
        .Bind(3, FoldedPath(parts, count - 1))
        .Bind(4, parts[count - 1]);
    if (!insert.Run()) return false;
  }
  return true;
}

bool SqliteRegistry::KeyExists(RegRoot root, const std::string& path) {
  failure_ = {};
  if (!db_) return false;
  std::string folded = FoldedPath(path);
  if (folded.empty()) return true;  // the root itself
  Statement query(db_, "SELECT 1 FROM reg_keys WHERE root = ? AND folded = ?", failure_);
  query.Bind(1, root).Bind(2, folded);
  return query.Step() == SQLITE_ROW;
}

bool SqliteRegistry::CreateKey(RegRoot root, const std::string& path) {
  failure_ = {};
  WriteTransaction transaction(db_, failure_);
  return transaction.Begun() && InsertKeyChain(root, path) && transaction.Commit();
}

std::optional<RegValue> SqliteRegistry::QueryValue(RegRoot root, const std::string& path,
                                                   const std::string& name) {
  failure_ = {};
  if (!db_) return std::nullopt;
  Statement query(
      db_, "SELECT type, data FROM reg_values WHERE root = ? AND key = ? AND folded = ?", failure_);
  query.Bind(1, root).Bind(2, FoldedPath(path)).Bind(3, Fold(name));
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return RegValue{static_cast<RegType>(query.Int(0)), query.Blob(1)};
}

bool SqliteRegistry::SetValue(RegRoot root, const std::string& path, const std::string& name,
                              const RegValue& value) {
  failure_ = {};
  WriteTransaction transaction(db_, failure_);
  if (!transaction.Begun() || !InsertKeyChain(root, path)) return false;
  Statement upsert(db_,
                   "INSERT INTO reg_values (root, key, folded, name, type, data) "
                   "VALUES (?,?,?,?,?,?) ON CONFLICT (root, key, folded) "
                   "DO UPDATE SET type = excluded.type, data = excluded.data",
                   failure_);
  upsert.Bind(1, root)
      .Bind(2, FoldedPath(path))
      .Bind(3, Fold(name))
      .Bind(4, name)
      .Bind(5, static_cast<std::int64_t>(value.type))
      .Bind(6, value.data);
  return upsert.Run() && transaction.Commit();
}

bool SqliteRegistry::DeleteValue(RegRoot root, const std::string& path, const std::string& name) {
  failure_ = {};
  if (!db_) return false;
  Statement remove(db_, "DELETE FROM reg_values WHERE root = ? AND key = ? AND folded = ?",
                   failure_);
  remove.Bind(1, root).Bind(2, FoldedPath(path)).Bind(3, Fold(name));
  return remove.Run() && sqlite3_changes(db_) > 0;
}

bool SqliteRegistry::DeleteKey(RegRoot root, const std::string& path) {
  failure_ = {};
  std::string folded = FoldedPath(path);
  if (folded.empty()) return false;  // a root cannot be deleted
  WriteTransaction transaction(db_, failure_);
  if (!transaction.Begun()) return false;
  // The key and everything below it: its own path or a path that starts with it and "\".
  std::string below = folded + "\\";
  auto size = static_cast<std::int64_t>(below.size());
  Statement values(db_,
                   "DELETE FROM reg_values WHERE root = ? AND (key = ? OR substr(key, 1, ?) = ?)",
                   failure_);
  values.Bind(1, root).Bind(2, folded).Bind(3, size).Bind(4, below);
  if (!values.Run()) return false;
  Statement keys(db_,
                 "DELETE FROM reg_keys WHERE root = ? AND (folded = ? OR substr(folded, 1, ?) = ?)",
                 failure_);
  keys.Bind(1, root).Bind(2, folded).Bind(3, size).Bind(4, below);
  if (!keys.Run()) return false;
  bool existed = sqlite3_changes(db_) > 0;
  return existed && transaction.Commit();
}

std::vector<std::string> SqliteRegistry::ValueNames(RegRoot root, const std::string& path) {
  failure_ = {};
  if (!db_) return {};
  Statement query(db_, "SELECT name FROM reg_values WHERE root = ? AND key = ? ORDER BY folded",
                  failure_);
  query.Bind(1, root).Bind(2, FoldedPath(path));
  return Column(query);
}

std::vector<std::string> SqliteRegistry::SubKeyNames(RegRoot root, const std::string& path) {
  failure_ = {};
  if (!db_) return {};
  Statement query(db_, "SELECT name FROM reg_keys WHERE root = ? AND parent = ? ORDER BY folded",
                  failure_);
  query.Bind(1, root).Bind(2, FoldedPath(path));
  return Column(query);
}

std::string DefaultSettingsStorePath() {
  std::string folder = ProgramConfigFolder();
  return folder.empty() ? std::string() : folder + "settings.db";
}

}  // namespace pav::platform
