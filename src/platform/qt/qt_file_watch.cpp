#include "platform/qt/qt_file_watch.h"

#include <QFileInfo>

namespace pav::platform::qt {

namespace {
constexpr int kSettleMs = 300;
}

QtFileWatch::QtFileWatch() {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  QObject::connect(&settle_, &QTimer::timeout, [this] {
    Rewatch();
    if (onChange) onChange();
  });
  QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged,
                   [this](const QString&) { Noticed(); });
  // The folder changes for every file in it: only a change that may concern ours counts,
  // which the program finds out from the file's stamp.
  QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged,
                   [this](const QString&) { Noticed(); });
}

void QtFileWatch::Watch(const std::string& path) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  settle_.stop();
  file_.clear();
  folder_.clear();
  if (path.empty()) return;
  const QFileInfo info(QString::fromStdString(path));
  file_ = info.absoluteFilePath();
  folder_ = info.absolutePath();
  Rewatch();
}

void QtFileWatch::Noticed() {
  settle_.start();
}

// A file replaced by a rename or removed and made again is a new inode, which the watcher
// drops: it is watched afresh whenever it exists.
void QtFileWatch::Rewatch() {
  if (file_.isEmpty()) return;
  if (!watcher_.directories().contains(folder_) && QFileInfo::exists(folder_))
    watcher_.addPath(folder_);
  if (QFileInfo::exists(file_)) {
    if (watcher_.files().contains(file_)) watcher_.removePath(file_);
    watcher_.addPath(file_);
  }
}

}  // namespace pav::platform::qt
