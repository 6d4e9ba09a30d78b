#pragma once
// The profile functions over real files: GetPrivateProfileString and
// WritePrivateProfileString behaviour, with each file parsed once per change.
//
// Reading: a file is parsed when first asked for and again only when its stamp changed
// or after Flush; a read is then a lookup. The stamp is looked at again when the last
// look is older than recheckAfter (the clock read every 16th access; 2 ms by default, so a
// load's 100,000 reads cost a few
// dozen looks, not 100,000), and at once after a write through CoherentFileSystem.
// Writing: the first change to a file after a Flush is written at once (so a file that
// cannot be created or replaced reports false); further changes are held in memory and
// written together, by replacing the whole file atomically, at the next Flush, before any
// operation on another file, before a direct access to the file through
// CoherentFileSystem, and when the engine is destroyed. A save of N keys therefore costs
// time linear in N, and the file on disk is always either the old or the new one.
// When someone else changed the file while changes were held, they are applied again on
// top of what is on disk.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forwarding_file_system.h"
#include "platform/ini_document.h"
#include "platform/platform.h"

namespace pav::platform {

class IniEngine : public ProfileFiles {
 public:
  explicit IniEngine(FileSystem& files,
                     std::chrono::microseconds recheckAfter = std::chrono::milliseconds(2))
      : files_(files), recheckAfter_(recheckAfter) {}
  ~IniEngine() override;
  IniEngine(const IniEngine&) = delete;
  IniEngine& operator=(const IniEngine&) = delete;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& file) override;
  // False when the names or the value cannot be stored so that they read back (see
  // IniDocument::CanStore), when the file exists but cannot be read, or when writing it
  // failed; the file is then as it was.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file) override;
  bool DeleteSection(const std::string& section, const std::string& file) override;
  std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section,
                                                               const std::string& file) override;
  std::vector<std::string> ReadSectionNames(const std::string& file) override;
  void Flush(const std::string& file) override;

  // Writes the file's held changes now; true when there were none or they were written.
  bool WriteBack(const std::string& file);
  bool WriteBackAll();
  bool HasHeldChanges(const std::string& file) const;
  // Someone in this process changed the file: look at its stamp at the next access.
  void Touched(const std::string& file);

 private:
  struct Change {
    bool removesSection = false;
    std::string section, key, value;
  };
  struct CachedFile {
    std::optional<FileStamp> stamp;  // of the disk content below; none: no file
    std::unique_ptr<IniDocument> document;
    bool readable = true;
    std::vector<Change> held;  // applied to document, not yet on disk
    bool holding = false;      // a change went to disk since the last Flush: hold the next
    std::optional<std::chrono::steady_clock::time_point> lookedAt;  // last stamp comparison
    std::uint32_t readsSinceClock = 0;
  };

  static constexpr std::uint32_t kReadsPerClock = 16;
  static std::string CacheKey(const std::string& file);
  static bool Apply(IniDocument& document, const Change& change);
  CachedFile& Current(const std::string& file);
  void Load(CachedFile& cached, const std::string& file, std::optional<FileStamp> stamp);
  bool Commit(const std::string& file, Change change);
  bool WriteBackEntry(const std::string& key, const std::string& file);
  void EndHoldingElsewhere(const std::string& key);

  FileSystem& files_;
  std::chrono::microseconds recheckAfter_;
  std::unordered_map<std::string, CachedFile> cache_;
  std::string heldKey_, heldFile_;    // the one file with held changes
  std::string lastFile_;              // the file of the last access, as given
  CachedFile* lastCached_ = nullptr;  // its entry; cleared whenever an entry is erased
};

// A file system that first writes the engine's held changes of a path before touching
// it, so that direct reads and writes through the platform see every INI write in order.
class CoherentFileSystem : public ForwardingFileSystem {
 public:
  CoherentFileSystem(FileSystem& inner, IniEngine& engine)
      : ForwardingFileSystem(inner), engine_(engine) {}

  std::optional<FileStamp> Stamp(const std::string& path) override;
  std::optional<Bytes> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, const Bytes& bytes) override;
  bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) override;
  bool AppendFile(const std::string& path, const Bytes& bytes) override;
  bool CanOpenForReading(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool ClearAttributes(const std::string& path) override;

 private:
  IniEngine& engine_;
};

}  // namespace pav::platform
