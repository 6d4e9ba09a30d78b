#include "platform/qt/renderer_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace pav::platform::qt {

RendererWatch::RendererWatch(QWebEnginePage& page, QObject* parent)
    : QObject(parent), page_(page), ceiling_(DefaultCeiling()) {
  // A renderer that went away answers no ping that is still out. The signal is about the
  // view's renderer: a question put to one the view has left is judged by its own process.
  connect(&page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    if (!ping_.left) Forget();
  });
}

RendererWatch::~RendererWatch() {
  if (runCount_ >= 0) ::close(runCount_);
}

void RendererWatch::Look() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (ping_.sentAt != 0 && Judge()) return;
  const qint64 pid = page_.renderProcessPid();
  if (pid <= 0) return;
  const bool live = isLive && isLive();
  // Counted only while the page is live: its first look after a pause always asks.
  const bool ran = live && RanSinceLastLook(pid, now);
  if (!live) lastRanNs_ = -1;
  // Measured while the page is hidden only: a hidden page is frozen, so what it holds then
  // is what it grew to on show, and replacing its renderer is never seen. Read once it is
  // hidden, and again every few looks for one that goes on loading.
  const bool hidden = isHidden && isHidden();
  const bool justHidden = hidden && !wasHidden_;
  wasHidden_ = hidden;
  if (hidden && (justHidden || ++hiddenLooks_ >= kQuietLooksPerPing)) {
    hiddenLooks_ = 0;
    if (CheckMemory()) return;
  }
  if (!live) return;
  if (!ran && ++quietLooks_ < kQuietLooksPerPing) return;
  quietLooks_ = 0;
  Send(pid, now);
}

void RendererWatch::Send(qint64 pid, qint64 now) {
  ping_ = Ping{};
  ping_.sentAt = now;
  ping_.pid = pid;
  ping_.started = StartTime(pid);
  ping_.ranNs = pid == lastPid_ ? lastRanNs_ : -1;
  ping_.document = document_;
  const int serial = ++serial_;
  QPointer<RendererWatch> self(this);
  page_.runJavaScript("1", QWebEngineScript::ApplicationWorld, [self, serial](const QVariant&) {
    if (self && serial == self->serial_) self->Forget();
  });
}

bool RendererWatch::Judge() {
  // Gone, or its process id reused: the engine has ended the renderer the view left.
  if (StartTime(ping_.pid) != ping_.started) {
    Forget();
    return false;
  }
  if (++ping_.looks < kHungAfterLooks) return true;
  const Ping hung = ping_;
  Forget();
  Kill(hung.pid);
  if (!hung.left) {
    if (onHung) onHung();
  } else if (!hung.told && onLeftHung) {
    onLeftHung(hung.document);
  }
  return true;
}

void RendererWatch::NewDocument(const std::string& address) {
  document_ = address;
  if (ping_.sentAt == 0 || ping_.left) return;
  ping_.left = true;
  // The engine ends the renderer the view leaves before the watch's own verdict, which a
  // rotation of short pages would never reach: a renderer stuck since the question is
  // told now.
  if (Stuck(QDateTime::currentMSecsSinceEpoch())) {
    ping_.told = true;
    if (onLeftHung) onLeftHung(ping_.document);
  }
}

bool RendererWatch::Stuck(qint64 now) {
  const qint64 waited = now - ping_.sentAt;
  if (ping_.looks < 1 || ping_.ranNs < 0 || waited <= 0) return false;
  const std::int64_t ran = MainThreadNanoseconds(ping_.pid);
  return ran >= 0 && ran - ping_.ranNs >= waited * 1000 * kStuckPerMille;
}

void RendererWatch::Forget() {
  ping_ = Ping{};
  ++serial_;
}

bool RendererWatch::CheckMemory() {
  const qint64 pid = page_.renderProcessPid();
  if (pid <= 0 || ceiling_ <= 0) return false;
  const std::int64_t resident = ResidentBytes(pid);
  if (resident <= ceiling_) return false;
  Kill(pid);
  if (onOverMemory) onOverMemory(resident);
  return true;
}

bool RendererWatch::RanSinceLastLook(qint64 pid, qint64 now) {
  const std::int64_t ran = MainThreadNanoseconds(pid);
  const bool known = ran >= 0 && lastRanNs_ >= 0 && pid == lastPid_ && now > lastLookAt_;
  const bool busy = !known || ran - lastRanNs_ >= (now - lastLookAt_) * 1000 * kBusyPerMille;
  lastRanNs_ = ran;
  lastPid_ = pid;
  lastLookAt_ = now;
  return busy;
}

void RendererWatch::Kill(qint64 pid) {
  // The engine replaces a renderer that died and reports it as a crash: the view reloads.
  if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

std::int64_t RendererWatch::ResidentBytes(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (!line.startsWith("VmRSS:")) continue;
    return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return 0;
}

std::int64_t RendererWatch::MainThreadNanoseconds(qint64 pid) {
  // The first figure of the main thread's schedstat, where a page's scripts run: the
  // nanoseconds it has run on a processor.
  if (pid != runCountPid_) {
    if (runCount_ >= 0) ::close(runCount_);
    runCountPid_ = pid;
    runCount_ = ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/schedstat").constData(),
                       O_RDONLY | O_CLOEXEC);
  }
  if (runCount_ < 0) return -1;
  char text[96];
  const ssize_t got = ::pread(runCount_, text, sizeof text - 1, 0);
  if (got <= 0) return -1;
  text[got] = '\0';
  bool ok = false;
  const std::int64_t ns = QByteArray(text).split(' ').value(0).toLongLong(&ok);
  return ok ? ns : -1;
}

std::int64_t RendererWatch::StartTime(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  // The process's name, in parentheses, may hold spaces: the fields are counted after it.
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  // The 22nd field of the line, the 20th after the name.
  bool ok = false;
  const std::int64_t started = fields.value(19).toLongLong(&ok);
  return ok ? started : -1;
}

std::int64_t RendererWatch::DefaultCeiling() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<std::int64_t>(pages) * size / 4;
}

}  // namespace pav::platform::qt
