#pragma once
// The display's monitors as Qt reports them (RandR monitors, virtual ones included), told
// when they come, go or change, and a plain black window over one monitor for a run to
// play inside.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/monitor_area.h"

namespace pav::platform::qt {

class MonitorWatch : public QObject {
 public:
  MonitorWatch();
  std::vector<MonitorArea> Monitors() const;
  // Once after any number of changes that arrive together.
  std::function<void()> onChanged;

 private:
  void Watch(QScreen* screen);
  void Changed();
  bool pending_ = false;
};

class MonitorWindow {
 public:
  explicit MonitorWindow(const MonitorArea& monitor);
  ~MonitorWindow();
  MonitorWindow(const MonitorWindow&) = delete;
  MonitorWindow& operator=(const MonitorWindow&) = delete;
  std::int64_t WindowId() const;  // the X window a run is embedded in
  void Cover(const Rect& area);

 private:
  QPointer<QWidget> window_;
};

}  // namespace pav::platform::qt
