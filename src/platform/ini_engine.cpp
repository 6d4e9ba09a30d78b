#include "platform/ini_engine.h"

namespace pav::platform {
namespace {

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

std::string_view View(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

IniEngine::~IniEngine() {
  WriteBackAll();
}

std::string IniEngine::CacheKey(const std::string& file) {
  std::string key = file;
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  return key;
}

bool IniEngine::Apply(IniDocument& document, const Change& change) {
  if (change.removesSection) return document.RemoveSection(change.section);
  return document.Set(change.section, change.key, change.value);
}

IniEngine::CachedFile& IniEngine::Current(const std::string& file) {
  // A load asks for one file many thousand times in a row: its entry is kept at hand.
  if (lastCached_ == nullptr || file != lastFile_) {
    std::string key = CacheKey(file);
    EndHoldingElsewhere(key);
    lastCached_ = &cache_[key];
    lastFile_ = file;
  }
  CachedFile& cached = *lastCached_;
  // Reading the clock costs as much as the lookup: between two readings of it a few
  // accesses pass on the last look (they come microseconds apart).
  const bool fresh = cached.document && cached.lookedAt && recheckAfter_.count() > 0;
  if (fresh && ++cached.readsSinceClock < kReadsPerClock) return cached;
  cached.readsSinceClock = 0;
  auto now = std::chrono::steady_clock::now();
  if (fresh && now - *cached.lookedAt < recheckAfter_) return cached;
  std::optional<FileStamp> stamp = files_.Stamp(file);
  if (!cached.document || stamp != cached.stamp) Load(cached, file, stamp);
  cached.lookedAt = now;
  return cached;
}

void IniEngine::Load(CachedFile& cached, const std::string& file, std::optional<FileStamp> stamp) {
  std::optional<Bytes> bytes;
  if (stamp) bytes = files_.ReadFile(file);
  cached.readable = !stamp || bytes.has_value();
  if (bytes) {
    // The bytes go before the lines are indexed: a file costs about twice its size.
    std::string text(View(*bytes));
    bytes.reset();
    cached.document = IniDocument::Adopt(std::move(text));
  } else {
    cached.document = std::make_unique<IniDocument>();
  }
  cached.stamp = stamp;
  for (const Change& change : cached.held) Apply(*cached.document, change);
}

void IniEngine::EndHoldingElsewhere(const std::string& key) {
  if (heldKey_.empty() || heldKey_ == key) return;
  std::string heldKey = heldKey_, heldFile = heldFile_;
  WriteBackEntry(heldKey, heldFile);
  if (auto other = cache_.find(heldKey); other != cache_.end()) other->second.holding = false;
}

std::string IniEngine::ReadString(const std::string& section, const std::string& key,
                                  const std::string& file) {
  return Current(file).document->Value(section, key).value_or("");
}

std::vector<std::pair<std::string, std::string>> IniEngine::ReadSection(const std::string& section,
                                                                        const std::string& file) {
  return Current(file).document->Keys(section);
}

std::vector<std::string> IniEngine::ReadSectionNames(const std::string& file) {
  return Current(file).document->SectionNames();
}

bool IniEngine::WriteString(const std::string& section, const std::string& key,
                            const std::string& value, const std::string& file) {
  if (!IniDocument::CanStore(section, key, value)) return false;
  return Commit(file, Change{false, section, key, value});
}

bool IniEngine::DeleteSection(const std::string& section, const std::string& file) {
  return Commit(file, Change{true, section, "", ""});
}

bool IniEngine::Commit(const std::string& file, Change change) {
  std::string key = CacheKey(file);
  if (auto found = cache_.find(key); found != cache_.end() && !found->second.holding) {
    Touched(file);  // a write that goes to disk at once compares against the disk as it is
  }
  CachedFile& cached = Current(file);
  if (!cached.readable) return false;
  bool changed = Apply(*cached.document, change);
  // While holding, even a change that seems made already is kept, so that it is applied
  // again should the file turn out to have changed meanwhile.
  if (!changed && !cached.holding) return true;
  cached.held.push_back(std::move(change));
  if (cached.holding) {
    heldKey_ = key;
    heldFile_ = file;
    return true;
  }
  if (!WriteBackEntry(key, file)) return false;
  cache_[key].holding = true;
  return true;
}

bool IniEngine::WriteBackEntry(const std::string& key, const std::string& file) {
  if (heldKey_ == key) heldKey_.clear();
  auto found = cache_.find(key);
  if (found == cache_.end() || found->second.held.empty()) return true;
  CachedFile& cached = found->second;
  std::optional<FileStamp> stamp = files_.Stamp(file);
  // A file removed since it was read stays removed: the changes to it go with it.
  if (cached.stamp && !stamp) {
    lastCached_ = nullptr;
    cache_.erase(found);
    return false;
  }
  if (stamp != cached.stamp) Load(cached, file, stamp);
  bool written =
      cached.readable && files_.ReplaceFileAtomically(file, ToBytes(cached.document->Render()));
  if (!written) {
    lastCached_ = nullptr;
    cache_.erase(found);  // the file is as it was; so is what the next read sees
    return false;
  }
  cached.held.clear();
  cached.stamp = files_.Stamp(file);
  return true;
}

void IniEngine::Flush(const std::string& file) {
  std::string key = CacheKey(file);
  WriteBackEntry(key, file);
  lastCached_ = nullptr;
  cache_.erase(key);
}

bool IniEngine::WriteBack(const std::string& file) {
  return WriteBackEntry(CacheKey(file), file);
}

bool IniEngine::WriteBackAll() {
  if (heldKey_.empty()) return true;
  return WriteBackEntry(std::string(heldKey_), std::string(heldFile_));
}

void IniEngine::Touched(const std::string& file) {
  auto found = cache_.find(CacheKey(file));
  if (found != cache_.end()) found->second.lookedAt.reset();
}

bool IniEngine::HasHeldChanges(const std::string& file) const {
  auto found = cache_.find(CacheKey(file));
  return found != cache_.end() && !found->second.held.empty();
}

std::optional<FileStamp> CoherentFileSystem::Stamp(const std::string& path) {
  engine_.WriteBack(path);
  return inner_.Stamp(path);
}

std::optional<Bytes> CoherentFileSystem::ReadFile(const std::string& path) {
  engine_.WriteBack(path);
  return inner_.ReadFile(path);
}

bool CoherentFileSystem::WriteFile(const std::string& path, const Bytes& bytes) {
  engine_.WriteBack(path);
  engine_.Touched(path);
  return inner_.WriteFile(path, bytes);
}

bool CoherentFileSystem::ReplaceFileAtomically(const std::string& path, const Bytes& bytes) {
  engine_.WriteBack(path);
  engine_.Touched(path);
  return inner_.ReplaceFileAtomically(path, bytes);
}

bool CoherentFileSystem::AppendFile(const std::string& path, const Bytes& bytes) {
  engine_.WriteBack(path);
  engine_.Touched(path);
  return inner_.AppendFile(path, bytes);
}

bool CoherentFileSystem::CanOpenForReading(const std::string& path) {
  engine_.WriteBack(path);
  return inner_.CanOpenForReading(path);
}

bool CoherentFileSystem::DeleteFile(const std::string& path) {
  engine_.WriteBack(path);
  engine_.Touched(path);
  return inner_.DeleteFile(path);
}

bool CoherentFileSystem::ClearAttributes(const std::string& path) {
  engine_.WriteBack(path);
  engine_.Touched(path);
  return inner_.ClearAttributes(path);
}

}  // namespace pav::platform
