#include "document/paths.h"

#include <algorithm>

namespace pav::document {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && IsSeparator(path.back());
}

// 1-based position of the last ":" or separator, 0 when there is none. In a POSIX path a
// ":" is an ordinary character of a name.
std::size_t LastFolderMark(const std::string& path) {
  std::size_t pos = path.find_last_of(PathSeparatorOf(path) == '/' ? "/" : ":\\/");
  return pos == std::string::npos ? 0 : pos + 1;
}

void ConnectShareOf(FileAccess fs, const std::string& path) {
  if (IsUncPath(path)) ConnectShare(fs, UncShareRoot(path), "");
}

// The share lists are exact text; an empty entry is a released one.
bool IsListed(const ConnectedShares& shares, const std::string& share) {
  return std::find(shares.entries.begin(), shares.entries.end(), share) != shares.entries.end();
}

void Remember(ConnectedShares& shares, const std::string& share) {
  auto empty = std::find(shares.entries.begin(), shares.entries.end(), "");
  if (empty != shares.entries.end()) {
    *empty = share;
  } else {
    shares.entries.push_back(share);
  }
}

void Forget(ConnectedShares& shares, const std::string& share) {
  auto& e = shares.entries;
  auto match = std::find(e.rbegin(), e.rend(), share);
  if (match == e.rend()) return;
  match->clear();
  while (!e.empty() && e.back().empty()) e.pop_back();
}

}  // namespace

std::string FileExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? "" : path.substr(dot + 1);
}

std::string StripExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

char PathSeparatorOf(const std::string& path) {
  bool slash = path.find('/') != std::string::npos;
  bool backslash = path.find('\\') != std::string::npos;
  return slash && !backslash ? '/' : '\\';
}

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty() || path.back() == ':' || EndsWithSeparator(path)) return path;
  return path + PathSeparatorOf(path);
}

std::string StripTrailingBackslash(const std::string& path) {
  return EndsWithSeparator(path) ? path.substr(0, path.size() - 1) : path;
}

bool IsAbsolutePath(const std::string& path) {
  return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

bool IsUncPath(const std::string& path) {
  return path.starts_with("\\\\");
}

std::string UncShareRoot(const std::string& path) {
  std::vector<std::string> pieces(1);
  for (char c : path) {
    if (c == '\\') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  pieces.resize(std::max<std::size_t>(pieces.size(), 4));
  return "\\\\" + pieces[2] + "\\" + pieces[3];
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  std::size_t start = 0;
  while (start < name.size() && IsSeparator(name[start])) ++start;
  return AddTrailingBackslash(folder) + name.substr(start);
}

bool FileExists(FileAccess fs, const std::string& path) {
  if (path.empty()) return false;
  return fs.platform.files->CanOpenForReading(StripTrailingBackslash(path));
}

bool DeleteFile(FileAccess fs, const std::string& path) {
  if (path.empty()) return false;
  return fs.platform.files->DeleteFile(path);
}

bool IsDirectory(FileAccess fs, const std::string& path) {
  std::string folder = path.size() > 3 ? StripTrailingBackslash(path) : path;
  ConnectShareOf(fs, folder);
  return !folder.empty() && fs.platform.files->IsDirectory(folder);
}

std::string FolderOfPath(FileAccess fs, const std::string& path) {
  if (IsDirectory(fs, path)) return AddTrailingBackslash(path);
  std::size_t mark = LastFolderMark(path);
  if (mark == 0) return "";
  if (path[mark - 1] == ':') return path.substr(0, mark) + "\\";
  if (mark > 3) return AddTrailingBackslash(path.substr(0, mark - 1));
  return path.substr(0, mark);
}

std::string FileNameOfPath(FileAccess fs, const std::string& path) {
  if (IsDirectory(fs, path)) return "";
  return path.substr(LastFolderMark(path));
}

void MakeDirectoryPath(FileAccess fs, const std::string& path) {
  ConnectShareOf(fs, path);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!IsSeparator(path[i])) continue;
    std::string prefix = path.substr(0, i);
    bool bareDrive = prefix.size() == 2 && prefix[1] == ':';
    if (!prefix.empty() && !bareDrive) fs.platform.files->CreateDirectory(prefix);
  }
  if (!fs.platform.files->IsDirectory(path)) fs.platform.files->CreateDirectory(path);
}

bool RemoveDirectory(FileAccess fs, const std::string& path) {
  ConnectShareOf(fs, path);
  return fs.platform.files->RemoveDirectory(path);
}

bool ConnectShare(FileAccess fs, const std::string& share, const std::string& localName) {
  (void)localName;  // always empty: a connection without a drive letter
  if (IsListed(fs.shares, share)) return true;
  if (fs.platform.network == nullptr || !fs.platform.network->AddConnection(share)) return false;
  Remember(fs.shares, share);
  return true;
}

bool DisconnectShare(FileAccess fs, const std::string& share) {
  if (fs.platform.network == nullptr || !fs.platform.network->CancelConnection(share)) {
    return false;
  }
  Forget(fs.shares, share);
  return true;
}

void DisconnectAllShares(FileAccess fs) {
  for (std::size_t i = fs.shares.entries.size(); i-- > 0;) {
    if (i < fs.shares.entries.size() && !fs.shares.entries[i].empty()) {
      DisconnectShare(fs, std::string(fs.shares.entries[i]));
    }
  }
}

}  // namespace pav::document
