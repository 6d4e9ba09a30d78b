#pragma once
// The watch of the show's file on QFileSystemWatcher (inotify): the file and its folder,
// since an editor that saves by renaming a new file over the old one ends the watch on the
// file itself. Notices that come in a burst (an editor's write, rename and chmod) are passed
// on once, a moment after the last.

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>

#include "platform/platform.h"

namespace pav::platform::qt {

class QtFileWatch : public FileWatch {
 public:
  QtFileWatch();
  void Watch(const std::string& path) override;

 private:
  void Noticed();
  void Rewatch();
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QString file_;
  QString folder_;
};

}  // namespace pav::platform::qt
