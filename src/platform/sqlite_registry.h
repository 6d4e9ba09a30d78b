#pragma once
// The settings store behind the registry functions: one SQLite database holding every
// root. Key paths and value names match without regard to case; each keeps the spelling
// it was first written with. Every call is its own transaction, so a crash or a second
// copy of the program never leaves the store half written.

#include <string>

#include "platform/platform.h"

struct sqlite3;

namespace pav::platform {

class SqliteRegistry : public Registry {
 public:
  // ReadOnly: an existing store, never written, not even with a schema (an empty or new
  // file then reads as an empty store).
  enum class OpenMode { CreateIfMissing, ExistingOnly, ReadOnly };

  // Why the last call that failed did so.
  struct Failure {
    bool locked = false;  // another program held the store past the busy timeout
    std::string reason;   // SQLite's message, with the system's reason when there is one
  };

  // path: a database file, or ":memory:" for a private store that lives with the object.
  // A store that cannot be opened answers every call with false or nothing.
  explicit SqliteRegistry(const std::string& path, OpenMode mode = OpenMode::CreateIfMissing);
  ~SqliteRegistry() override;
  SqliteRegistry(const SqliteRegistry&) = delete;
  SqliteRegistry& operator=(const SqliteRegistry&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  const Failure& LastFailure() const { return failure_; }

  bool KeyExists(RegRoot root, const std::string& path) override;
  bool CreateKey(RegRoot root, const std::string& path) override;
  std::optional<RegValue> QueryValue(RegRoot root, const std::string& path,
                                     const std::string& name) override;
  bool SetValue(RegRoot root, const std::string& path, const std::string& name,
                const RegValue& value) override;  // creates the key when missing
  bool DeleteValue(RegRoot root, const std::string& path, const std::string& name) override;
  bool DeleteKey(RegRoot root, const std::string& path) override;
  std::vector<std::string> ValueNames(RegRoot root, const std::string& path) override;
  std::vector<std::string> SubKeyNames(RegRoot root, const std::string& path) override;

 private:
  bool Open(const std::string& path, OpenMode mode);
  bool Exec(const char* sql);
  bool InsertKeyChain(RegRoot root, const std::string& path);
  void NoteFailure(int code);

  sqlite3* db_ = nullptr;
  Failure failure_;
};

// "$XDG_CONFIG_HOME/pavorel/settings.db", else "~/.config/pavorel/settings.db"; the
// folder is created (mode 0700). Empty when no such folder can be made.
std::string DefaultSettingsStorePath();

}  // namespace pav::platform
