#pragma once
// Path text operations and file-system steps. Paths are Windows paths ("\" separates
// folders, "C:" is a drive) or POSIX paths ("/home/u/show.pvx"): both "\" and "/" count
// as separators, and a separator that is added is the one the path already uses ("/" for
// a path holding "/" and no "\", otherwise "\").

#include <string>
#include <vector>

#include "platform/platform.h"

namespace pav::document {

// The share roots ("\\server\share") that the program itself has connected; a released
// entry is emptied and reused, trailing empty entries are dropped.
struct ConnectedShares {
  std::vector<std::string> entries;
};

// What the file-system steps reach: the platform and the share list.
struct FileAccess {
  platform::Platform& platform;
  ConnectedShares& shares;
};

// Pure text operations.
std::string FileExtension(const std::string& path);
std::string StripExtension(const std::string& path);
std::string AddTrailingBackslash(const std::string& path);
std::string StripTrailingBackslash(const std::string& path);
bool IsAbsolutePath(const std::string& path);
bool IsUncPath(const std::string& path);
std::string UncShareRoot(const std::string& path);
// "\" for Windows-style paths, "/" for POSIX-style ones (see above).
char PathSeparatorOf(const std::string& path);
// folder + name with exactly one separator between, in the folder's style.
std::string JoinPath(const std::string& folder, const std::string& name);

// File-system operations.
bool FileExists(FileAccess fs, const std::string& path);
bool DeleteFile(FileAccess fs, const std::string& path);
bool IsDirectory(FileAccess fs, const std::string& path);
std::string FolderOfPath(FileAccess fs, const std::string& path);
std::string FileNameOfPath(FileAccess fs, const std::string& path);
void MakeDirectoryPath(FileAccess fs, const std::string& path);
bool RemoveDirectory(FileAccess fs, const std::string& path);

// Network shares.
bool ConnectShare(FileAccess fs, const std::string& share, const std::string& localName);
bool DisconnectShare(FileAccess fs, const std::string& share);
void DisconnectAllShares(FileAccess fs);

}  // namespace pav::document
