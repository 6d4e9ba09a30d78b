#include "platform/memory_file_system.h"

namespace pav::platform {

std::string MemoryFileSystem::Key(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

bool MemoryFileSystem::FolderOfExists(const std::string& key) const {
  std::size_t slash = key.rfind('/');
  return folders_.count(slash == std::string::npos ? "" : key.substr(0, slash == 0 ? 1 : slash));
}

bool MemoryFileSystem::Put(const std::string& path, Bytes bytes) {
  const std::string key = Key(path);
  if (key.empty() || folders_.count(key) || !FolderOfExists(key)) return false;
  File& file = files_[key];
  file.bytes = std::move(bytes);
  file.version = ++versions_;
  return true;
}

std::optional<FileStamp> MemoryFileSystem::Stamp(const std::string& path) {
  auto found = files_.find(Key(path));
  if (found == files_.end()) return std::nullopt;
  const File& file = found->second;
  return FileStamp{1,
                   file.version,
                   file.bytes.size(),
                   static_cast<std::int64_t>(file.version),
                   static_cast<std::int64_t>(file.version),
                   0600};
}

std::optional<Bytes> MemoryFileSystem::ReadFile(const std::string& path) {
  auto found = files_.find(Key(path));
  if (found == files_.end()) return std::nullopt;
  return found->second.bytes;
}

bool MemoryFileSystem::WriteFile(const std::string& path, const Bytes& bytes) {
  return Put(path, bytes);
}

bool MemoryFileSystem::ReplaceFileAtomically(const std::string& path, const Bytes& bytes) {
  return Put(path, bytes);
}

bool MemoryFileSystem::AppendFile(const std::string& path, const Bytes& bytes) {
  Bytes all = ReadFile(path).value_or(Bytes{});
  all.insert(all.end(), bytes.begin(), bytes.end());
  return Put(path, std::move(all));
}

bool MemoryFileSystem::CanOpenForReading(const std::string& path) {
  return files_.count(Key(path)) > 0;
}

bool MemoryFileSystem::IsDirectory(const std::string& path) {
  return folders_.count(Key(path)) > 0;
}

bool MemoryFileSystem::DeleteFile(const std::string& path) {
  return files_.erase(Key(path)) > 0;
}

bool MemoryFileSystem::CreateDirectory(const std::string& path) {
  const std::string key = Key(path);
  if (key.empty() || folders_.count(key) || files_.count(key) || !FolderOfExists(key)) return false;
  folders_.insert(key);
  return true;
}

bool MemoryFileSystem::RemoveDirectory(const std::string& path) {
  const std::string key = Key(path);
  if (key == "/" || !folders_.count(key)) return false;
  const std::string below = key + "/";
  auto file = files_.lower_bound(below);
  if (file != files_.end() && file->first.starts_with(below)) return false;
  auto folder = folders_.upper_bound(key);
  if (folder != folders_.end() && folder->starts_with(below)) return false;
  folders_.erase(key);
  return true;
}

bool MemoryFileSystem::ClearAttributes(const std::string& path) {
  return files_.count(Key(path)) > 0 || folders_.count(Key(path)) > 0;
}

std::vector<std::string> MemoryFileSystem::ListFiles(const std::string& folder) {
  const std::string key = Key(folder);
  std::vector<std::string> names;
  if (!folders_.count(key)) return names;
  const std::string prefix = key == "/" ? key : key + "/";
  for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    const std::string name = it->first.substr(prefix.size());
    if (name.find('/') == std::string::npos) names.push_back(name);
  }
  return names;
}

}  // namespace pav::platform
