#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/sim/sim_real_parts.h"

namespace pav::platform::sim {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

std::string Flag(bool b) {
  return b ? "yes" : "no";
}

}  // namespace

LocalTime LocalTimeOf(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::string FormatLocalTime(LocalTime t) {
  std::int64_t days = t >= 0 ? t / kSecondsPerDay : (t - kSecondsPerDay + 1) / kSecondsPerDay;
  std::int64_t secs = t - days * kSecondsPerDay;
  int y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d,
                static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return buf;
}

// ---- clock ------------------------------------------------------------------------------

Timers::TimerId SimClock::StartTimer(int intervalMs, std::function<void()> onTick) {
  TimerId id = nextId_++;
  timers_[id] = Timer{std::max(1, intervalMs), nowMs_ + std::max(1, intervalMs), std::move(onTick)};
  return id;
}

void SimClock::StopTimer(TimerId id) {
  timers_.erase(id);
}

void SimClock::Set(LocalTime t) {
  AdvanceMs(t * 1000 - nowMs_);
}

void SimClock::AdvanceMs(std::int64_t ms) {
  nowMs_ += ms;
  for (auto& [id, timer] : timers_) timer.dueMs += ms;
}

void SimClock::FastForward(std::int64_t ms, const std::function<void()>& afterTick) {
  const std::int64_t target = nowMs_ + ms;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.dueMs <= target &&
          (next == timers_.end() || it->second.dueMs < next->second.dueMs))
        next = it;
    }
    if (next == timers_.end()) break;
    nowMs_ = std::max(nowMs_, next->second.dueMs);
    next->second.dueMs += next->second.intervalMs;
    auto onTick = next->second.onTick;  // the handler may stop its own timer
    onTick();
    if (afterTick) afterTick();
  }
  nowMs_ = std::max(nowMs_, target);
}

void SimEvents::Drain() {
  // A posted action may post more; a runaway chain is cut rather than hanging a test.
  for (int guard = 0; !queue_.empty() && guard < 100000; ++guard) {
    auto action = std::move(queue_.front());
    queue_.pop_front();
    action();
  }
}

// ---- windows ----------------------------------------------------------------------------

SimWindows::Entry* SimWindows::EntryOf(const ui::Window& window) {
  for (auto& e : windows_)
    if (e.window == &window) return &e;
  return nullptr;
}

bool SimWindows::IsAttached(const ui::Window& window) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [&](const Entry& e) { return e.window == &window; });
}

void SimWindows::Attach(ui::Window& window) {
  if (IsAttached(window)) return;
  windows_.push_back(Entry{&window, ++stamp_});
  const int px = metrics.twipsPerPixelX;
  int side = 0;
  switch (window.borderStyle) {
    case ui::BorderStyle::None:
      side = 0;
      break;
    case ui::BorderStyle::FixedSingle:
      side = metrics.borderWidth;
      break;
    case ui::BorderStyle::Sizable:
    case ui::BorderStyle::SizableToolWindow:
      side = metrics.frameWidth;
      break;
    default:
      side = metrics.dialogFrameWidth;
      break;
  }
  const bool tool = window.borderStyle == ui::BorderStyle::FixedToolWindow ||
                    window.borderStyle == ui::BorderStyle::SizableToolWindow;
  const int caption = window.borderStyle == ui::BorderStyle::None ? 0 : (tool ? 16 : 19);
  window.SetFrame(side * px, (side + caption) * metrics.twipsPerPixelY,
                  side * metrics.twipsPerPixelY);
  // As a window manager does: a maximised window covers the screen.
  window.onRender = [this](ui::Window& w, ui::Prop prop) {
    if (prop == ui::Prop::Style && w.WindowState() == 2)
      w.Move(0, 0, metrics.screenWidth * metrics.twipsPerPixelX,
             metrics.screenHeight * metrics.twipsPerPixelY);
  };
}

void SimWindows::Detach(ui::Window& window) {
  window.onRender = nullptr;
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [&](const Entry& e) { return e.window == &window; }),
                 windows_.end());
  if (active_ == &window) active_ = nullptr;
  if (focused_ && &focused_->Owner() == &window) focused_ = nullptr;
}

void SimWindows::BringToFront(ui::Window& window) {
  if (Entry* e = EntryOf(window)) e->stamp = ++stamp_;
}

void SimWindows::SetTopmost(ui::Window& window, bool topmost, bool activate) {
  window.SetTopmostFlag(topmost);
  BringToFront(window);
  if (activate) Activate(window);
}

void SimWindows::Activate(ui::Window& window) {
  if (IsAttached(window)) active_ = &window;
}

bool SimWindows::SetFocus(ui::Control& control) {
  ui::Window& owner = control.Owner();
  if (!IsAttached(owner) || !owner.Visible() || !control.Visible() || !control.Enabled())
    return false;
  focused_ = &control;
  active_ = &owner;
  return true;
}

bool SimWindows::RemoveFrame(ui::Window& window) {
  if (window.borderStyle == ui::BorderStyle::None) return false;
  window.borderStyle = ui::BorderStyle::None;
  window.SetFrame(0, 0, 0);
  return true;
}

bool SimWindows::RaiseOtherInstance(const std::string& caption) {
  for (const auto& other : otherInstanceCaptions) {
    if (other == caption) {
      log.push_back("raised other copy \"" + caption + "\"");
      return true;
    }
  }
  return false;
}

std::optional<Point> SimWindows::ClientSizeOf(std::int64_t foreignWindow) {
  auto it = foreign_.find(foreignWindow);
  if (it != foreign_.end()) return it->second;
  if (foreignWindow == kRootWindow) return Point{metrics.screenWidth, metrics.screenHeight};
  return std::nullopt;
}

void SimWindows::EmbedInto(ui::Window& window, std::int64_t foreignWindow) {
  log.push_back(window.Name() + " embedded into " + std::to_string(foreignWindow));
}

void SimWindows::ExpectModal(const std::string& windowName, std::function<void(ui::Window&)> run) {
  modals_[windowName].push_back(std::move(run));
}

void SimWindows::RunModal(ui::Window& window) {
  log.push_back("modal " + window.Name());
  auto& queue = modals_[window.Name()];
  if (queue.empty()) {
    unexpected.push_back("modal window " + window.Name());
    window.SetVisible(false);
    return;
  }
  auto run = std::move(queue.front());
  queue.pop_front();
  run(window);
}

std::vector<ui::Window*> SimWindows::ZOrder() const {
  std::vector<Entry> sorted = windows_;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    if (a.window->Topmost() != b.window->Topmost()) return a.window->Topmost();
    return a.stamp > b.stamp;
  });
  std::vector<ui::Window*> out;
  for (auto& e : sorted) out.push_back(e.window);
  return out;
}

ui::Window* SimWindows::Find(const std::string& name) const {
  for (auto& e : windows_)
    if (e.window->Name() == name) return e.window;
  return nullptr;
}

// ---- browsers ---------------------------------------------------------------------------

void SimBrowser::Record(const std::string& call) {
  owner_.log.push_back("WebBrowser" + std::to_string(index_) + "." + call);
}

SimBrowser::~SimBrowser() {
  owner_.Forget(this);
}

void SimBrowser::Navigate(const std::string& address) {
  Record("Navigate " + address);
  Load(address, false);
}

void SimBrowser::ShowCopy(const std::string& path) {
  Record("ShowCopy " + path);
  Load(path, true);
}

void SimBrowser::SaveCopy(const std::string& path) {
  Record("SaveCopy " + path);
  SimBrowsers* owner = &owner_;
  const int index = index_;
  const SimBrowser* self = this;
  const std::string page = location_;
  owner->events_.Post([owner, index, self, path, page] {
    SimBrowser* b = owner->Control(index);
    if (b != self) return;
    const std::string text = "MIME-Version: 1.0\r\nSnapshot-Content-Location: " + page + "\r\n";
    const bool saved = !owner->saveFails && owner->files &&
                       owner->files->ReplaceFileAtomically(path, Bytes(text.begin(), text.end()));
    if (b->onCopySaved) b->onCopySaved(saved);
  });
}

void SimBrowser::Load(const std::string& address, bool copy) {
  // Posted events look the control up again: it may be gone by the time they run.
  SimBrowsers* owner = &owner_;
  const int index = index_;
  const SimBrowser* self = this;
  owner->events_.Post([owner, index, self, address, copy] {
    SimBrowser* b = owner->Control(index);
    if (b != self) return;
    bool cancel = b->RaiseBeforeNavigate(address, true);
    if (cancel) {
      // As the desktop engine does: a refused request still ends, in a failure.
      if (b->onLoadEnded) b->onLoadEnded(LoadOutcome{LoadFailure::Refused, 0});
      return;
    }
    if (!owner->autoComplete) return;
    SimBrowsers::ScriptedLoad load;
    if (copy && !(owner->files && owner->files->Stamp(address)))
      load = {SimBrowsers::Answer::Fails, LoadOutcome{LoadFailure::Network, 0}};
    auto scripted = owner->scriptedLoads.find(address);
    if (scripted != owner->scriptedLoads.end()) load = scripted->second;
    if (owner->neverComplete.count(address)) load.answer = SimBrowsers::Answer::Streams;
    if (load.answer == SimBrowsers::Answer::Silent) return;
    owner->events_.Post([owner, index, self, address, load] {
      SimBrowser* again = owner->Control(index);
      if (again != self || again->LocationURL() != address) return;
      const bool answered = load.answer != SimBrowsers::Answer::Fails ||
                            load.outcome.failure == LoadFailure::HttpStatus ||
                            load.outcome.failure == LoadFailure::Empty;
      if (answered && again->onLoadCommitted) again->onLoadCommitted();
      if (load.answer == SimBrowsers::Answer::Streams) return;
      if (load.answer == SimBrowsers::Answer::Fails) {
        if (again->onLoadEnded) again->onLoadEnded(load.outcome);
        return;
      }
      again->RaiseDocumentComplete(address, true);
      if (again->onLoadEnded) again->onLoadEnded(LoadOutcome{});
    });
  });
}

void SimBrowser::SetOffline(bool offline) {
  Record(std::string("Offline ") + (offline ? "true" : "false"));
  offline_ = offline;
}

void SimBrowser::SetSilent(bool silent) {
  Record(std::string("Silent ") + (silent ? "true" : "false"));
  silent_ = silent;
}

void SimBrowser::SetVisible(bool visible) {
  Record(std::string("Visible ") + (visible ? "true" : "false"));
  visible_ = visible;
}

void SimBrowser::BringToFront() {
  Record("Front");
  zStamp_ = ++owner_.stamp_;
}

bool SimBrowser::SetFocus() {
  Record("Focus");
  return !owner_.focusFails;
}

void SimBrowser::Move(int left, int top, int width, int height) {
  Record("Move " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) +
         "," + std::to_string(height));
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void SimBrowser::SetTabIndex(int index) {
  Record("TabIndex " + std::to_string(index));
  tabIndex_ = index;
}

bool SimBrowser::RaiseBeforeNavigate(const std::string& address, bool topLevel, bool cancel) {
  if (onBeforeNavigate) onBeforeNavigate(Dispatch{index_, topLevel}, address, cancel);
  if (!cancel && topLevel) location_ = address;
  return cancel;
}

void SimBrowser::RaiseDocumentComplete(const std::string& address, bool topLevel) {
  if (onDocumentComplete) onDocumentComplete(Dispatch{index_, topLevel}, address);
}

std::string SimBrowser::Describe() const {
  std::ostringstream out;
  out << "WebBrowser" << index_ << " location=" << (location_.empty() ? "-" : location_)
      << " visible=" << Flag(visible_) << " offline=" << Flag(offline_)
      << " silent=" << Flag(silent_) << " at=" << left_ << "," << top_ << "," << width_ << ","
      << height_;
  return out.str();
}

std::unique_ptr<BrowserControl> SimBrowsers::Create(ui::Window& host, int index) {
  (void)host;
  auto browser = std::make_unique<SimBrowser>(*this, index);
  live_[index] = browser.get();
  log.push_back("WebBrowser" + std::to_string(index) + ".Create");
  return browser;
}

SimBrowser* SimBrowsers::Control(int index) const {
  auto it = live_.find(index);
  return it == live_.end() ? nullptr : it->second;
}

SimBrowser* SimBrowsers::Front() const {
  SimBrowser* front = nullptr;
  for (auto& [i, b] : live_)
    if (!front || b->ZStamp() > front->ZStamp()) front = b;
  return front;
}

void SimBrowsers::Forget(SimBrowser* b) {
  for (auto it = live_.begin(); it != live_.end(); ++it) {
    if (it->second == b) {
      live_.erase(it);
      return;
    }
  }
}

// ---- dialogs and system services ----------------------------------------------------------

MessageAnswer SimDialogs::MessageBox(const std::string& text, const std::string& title, MessageIcon,
                                     MessageButtons) {
  log.push_back("MessageBox \"" + title + "\": " + text);
  if (messageAnswers.empty()) {
    unexpected.push_back("message box \"" + title + "\": " + text);
    return MessageAnswer::Cancel;
  }
  MessageAnswer answer = messageAnswers.front();
  messageAnswers.pop_front();
  return answer;
}

std::string SimDialogs::OpenFile(const FileDialogRequest& request) {
  log.push_back("OpenFile \"" + request.title + "\"");
  if (openPaths.empty()) return "";
  std::string path = openPaths.front();
  openPaths.pop_front();
  return path;
}

std::string SimDialogs::SaveFile(const FileDialogRequest& request) {
  log.push_back("SaveFile \"" + request.title + "\"");
  if (savePaths.empty()) return "";
  std::string path = savePaths.front();
  savePaths.pop_front();
  return path;
}

void SimScreenSaver::SetScreenSaverRunning(bool value) {
  log.push_back(std::string("ScreenSaverRunning ") + (value ? "1" : "0"));
  running = value;
}

bool SimScreenSaver::VerifyScreenSavePassword(ui::Window& owner) {
  log.push_back("VerifyPassword over " + owner.Name());
  if (passwordAnswers.empty()) {
    unexpected.push_back("password prompt");
    return false;
  }
  PasswordAnswer answer = passwordAnswers.front();
  passwordAnswers.pop_front();
  if (answer.msWhileOpen > 0 && whileOpen) whileOpen(answer.msWhileOpen);
  return answer.right;
}

void SimScreenSaver::ChangePassword(std::int64_t parentWindow) {
  log.push_back("ChangePassword SCRSAVE " + std::to_string(parentWindow));
}

bool SimScreenSaver::SetMonitorPower(bool on) {
  log.push_back(std::string("MonitorPower ") + (on ? "on" : "off"));
  if (!hasMonitorPower) return false;
  monitorOn = on;
  return true;
}

bool SimNetwork::AddConnection(const std::string& remoteName) {
  log.push_back("AddConnection " + remoteName);
  return connectionsSucceed;
}

bool SimNetwork::CancelConnection(const std::string& remoteName) {
  log.push_back("CancelConnection " + remoteName);
  return connectionsSucceed;
}

std::string SimSystem::ShortPathName(const std::string& path) {
  auto it = shortPaths.find(path);
  if (it != shortPaths.end()) return it->second;
  if (files && !files->CanOpenForReading(path)) return "";
  return path;
}

void SimSystem::SetOsKind(int kind) {
  switch (kind) {
    case 1:
      version = OsVersion{4, 1};
      break;
    case 2:
      version = OsVersion{4, 2};
      break;
    case 3:
      version = OsVersion{3, 2};
      break;
    default:
      version = OsVersion{6, 0};
      break;
  }
}

int SimShell::ShellExecute(const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           int showCommand) {
  log.push_back("ShellExecute " + verb + " " + file + " [" + parameters + "] [" + directory + "] " +
                std::to_string(showCommand));
  return shellResult;
}

bool SimShell::StartCommandLine(const std::string& commandLine) {
  log.push_back("StartCommandLine " + commandLine);
  return startSucceeds;
}

std::optional<Rect> SimCapture::DesktopRect() {
  if (!metrics) return std::nullopt;
  return Rect{0, 0, metrics->screenWidth, metrics->screenHeight};
}

std::optional<Bitmap> SimCapture::CaptureScreen(const Rect& rect) {
  log.push_back("Capture " + std::to_string(rect.right - rect.left) + "x" +
                std::to_string(rect.bottom - rect.top));
  if (captureFails) return std::nullopt;
  Bitmap b;
  b.width = rect.right - rect.left;
  b.height = rect.bottom - rect.top;
  // The simulation's "pixels": the address on show, so a saved snapshot says what it shows.
  SimBrowser* front = browsers ? browsers->Front() : nullptr;
  std::string shown = front ? front->LocationURL() : "";
  b.pixels.assign(shown.begin(), shown.end());
  return b;
}

bool SimCapture::SaveBitmapFile(const Bitmap& bitmap, const std::string& path) {
  log.push_back("SaveBitmap " + path);
  if (!files) return false;
  std::string text = "SIMBMP " + std::to_string(bitmap.width) + "x" +
                     std::to_string(bitmap.height) + " " +
                     std::string(bitmap.pixels.begin(), bitmap.pixels.end()) + "\n";
  return files->WriteFile(path, Bytes(text.begin(), text.end()));
}

std::optional<Picture> SimPictures::LoadPictureFile(const std::string& path) {
  if (undecodable.count(path)) return std::nullopt;
  auto size = sizes.find(path);
  if (size != sizes.end()) return Picture{size->second.x, size->second.y, nullptr, path};
  if (files && files->CanOpenForReading(path)) return Picture{24, 24, nullptr, path};
  return std::nullopt;
}

std::optional<Picture> SimPictures::LoadPictureData(const Bytes& data, const std::string& name) {
  if (data.empty() || undecodable.count(name)) return std::nullopt;
  auto size = sizes.find(name);
  if (size != sizes.end()) return Picture{size->second.x, size->second.y, nullptr, name};
  return Picture{24, 24, nullptr, name};
}

namespace {
constexpr unsigned char kProtectMask = 0x5A;
const std::string kProtectMark = "SIMPROT1";
}  // namespace

std::optional<Bytes> SimProtection::Protect(const Bytes& clear) {
  if (fails) return std::nullopt;
  Bytes out(kProtectMark.begin(), kProtectMark.end());
  for (unsigned char c : clear) out.push_back(c ^ kProtectMask);
  return out;
}

std::optional<Bytes> SimProtection::Unprotect(const Bytes& data) {
  if (fails || data.size() < kProtectMark.size() ||
      !std::equal(kProtectMark.begin(), kProtectMark.end(), data.begin()))
    return std::nullopt;
  Bytes out;
  for (size_t i = kProtectMark.size(); i < data.size(); ++i) out.push_back(data[i] ^ kProtectMask);
  return out;
}

// ---- file watch and web server -----------------------------------------------------------

void SimFileWatch::Watch(const std::string& path) {
  watched = path;
  log.push_back(path.empty() ? "unwatch" : "watch " + path);
}

void SimFileWatch::Changed(const std::string& path) {
  if (!watched.empty() && path == watched && onChange) onChange();
}

namespace {

const char* WebFailureName(WebFailure failure) {
  switch (failure) {
    case WebFailure::None:
      return "none";
    case WebFailure::Network:
      return "network";
    case WebFailure::Certificate:
      return "certificate";
    case WebFailure::TimedOut:
      return "timed out";
    case WebFailure::TooLarge:
      return "too large";
    case WebFailure::Redirects:
      return "redirects";
    case WebFailure::Insecure:
      return "insecure";
  }
  return "?";
}

}  // namespace

void SimWebFetch::Get(const WebRequest& request, std::function<void(const WebResponse&)> done) {
  WebResponse answer;
  const auto found = served.find(request.address);
  if (serverDown || found == served.end()) {
    answer.failure = WebFailure::Network;
    answer.detail = "Connection refused";
  } else {
    answer = found->second;
    if (answer.failure == WebFailure::None && answer.status == 200 &&
        static_cast<std::int64_t>(answer.body.size()) > request.maxBytes) {
      answer = WebResponse{};
      answer.failure = WebFailure::TooLarge;
      answer.detail = "the body passed the size limit";
    } else if (answer.status == 200 &&
               ((!answer.etag.empty() && answer.etag == request.ifNoneMatch) ||
                (answer.etag.empty() && !answer.lastModified.empty() &&
                 answer.lastModified == request.ifModifiedSince))) {
      WebResponse notModified;
      notModified.status = 304;
      notModified.etag = answer.etag;
      notModified.lastModified = answer.lastModified;
      answer = notModified;
    }
  }
  std::string line = "GET " + request.address;
  if (!request.ifNoneMatch.empty()) line += " If-None-Match " + request.ifNoneMatch;
  line +=
      " -> " + (answer.failure == WebFailure::None ? std::to_string(answer.status)
                                                   : std::string(WebFailureName(answer.failure)));
  log.push_back(line);
  events_.Post([answer, done = std::move(done)] { done(answer); });
}

// ---- the whole platform -----------------------------------------------------------------

struct SimPlatform::RealParts {
  explicit RealParts(SystemInfo& system) : services(system) {}
  RealServicesForSim services;
};

SimPlatform::SimPlatform(Resources* resources) : real_(std::make_unique<RealParts>(system)) {
  root_ = real_->services.root;
  clock.Set(LocalTimeOf(2024, 1, 15, 12, 0, 0));
  system.windowsDirectory = root_ + "windows/";
  system.tempPath = root_ + "tmp/";
  system.programFolder = root_ + "program";
  system.documentsFolder = root_ + "documents";
  system.files = real_->services.files;
  capture.metrics = &windows.metrics;
  capture.browsers = &browsers;
  capture.files = real_->services.files;
  browsers.files = real_->services.files;
  pictures.files = real_->services.files;
  screenSaver.whileOpen = [this](std::int64_t ms) { clock.FastForward(ms, {}); };
  if (FileSystem* files = real_->services.files) {
    for (const char* dir : {"windows", "tmp", "program", "documents", "current", "drives", "cache"})
      files->CreateDirectory(root_ + dir);
    // The program file as Linux runs it, and as a Windows kind names its screen saver.
    files->WriteFile(system.ProgramFilePath(), {});
    files->WriteFile(system.ProgramFilePath() + ".SCR", {});
  }

  platform_.clock = &clock;
  platform_.timers = &clock;
  platform_.events = &events;
  platform_.cursor = &cursor;
  platform_.windows = &windows;
  platform_.browsers = &browsers;
  platform_.registry = real_->services.registry;
  platform_.profiles = real_->services.profiles;
  platform_.files = real_->services.files;
  platform_.shell = &shell;
  platform_.capture = &capture;
  platform_.pictures = &pictures;
  platform_.dialogs = &dialogs;
  platform_.screenSaver = &screenSaver;
  platform_.session = &session;
  session.autostartFolder = root_ + "config/autostart";
  platform_.shutdown = &shutdown;
  platform_.network = &network;
  platform_.system = &system;
  platform_.protection = &protection;
  platform_.serviceManager = &serviceManager;
  platform_.statusServer = &statusServer;
  platform_.fileWatch = &fileWatch;
  platform_.web = &web;
  system.cacheFolder = root_ + "cache/";
  platform_.resources = resources != nullptr ? resources : &noResources_;
}

SimPlatform::~SimPlatform() = default;

void SimPlatform::FastForward(std::int64_t ms) {
  events.Drain();
  clock.FastForward(ms, [this] { events.Drain(); });
}

const std::vector<std::string>& SimPlatform::FileEscapes() const {
  return real_->services.Escapes();
}

std::vector<std::string> SimPlatform::Unexpected() const {
  std::vector<std::string> all = dialogs.unexpected;
  all.insert(all.end(), screenSaver.unexpected.begin(), screenSaver.unexpected.end());
  all.insert(all.end(), windows.unexpected.begin(), windows.unexpected.end());
  return all;
}

std::string SimPlatform::Dump() const {
  std::ostringstream out;
  out << "clock " << FormatLocalTime(clock.NowMs() / 1000) << " (+" << clock.NowMs() % 1000
      << " ms)\n";
  out << "cursor " << cursor.position.x << "," << cursor.position.y << " display count "
      << cursor.displayCount << "\n";
  out << "windows (front to back):\n";
  for (ui::Window* w : windows.ZOrder()) {
    out << "  " << w->Name() << " \"" << w->Caption() << "\" visible=" << Flag(w->Visible())
        << " topmost=" << Flag(w->Topmost()) << (windows.Active() == w ? " active" : "")
        << " at=" << w->Left() << "," << w->Top() << "," << w->Width() << "," << w->Height()
        << "\n";
  }
  if (windows.Focused())
    out << "focus " << windows.Focused()->Owner().Name() << "." << windows.Focused()->Name()
        << "\n";
  out << "browsers:\n";
  SimBrowser* front = browsers.Front();
  for (int i = 0; i < 3; ++i) {
    if (SimBrowser* b = browsers.Control(i))
      out << "  " << b->Describe() << (b == front ? " front" : "") << "\n";
  }
  out << "screen saver running " << Flag(screenSaver.running) << "\n";
  auto section = [&out](const char* name, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    out << name << ":\n";
    for (const auto& l : lines) out << "  " << l << "\n";
  };
  section("shutdown", shutdown.log);
  section("shell", shell.log);
  section("dialogs", dialogs.log);
  section("unexpected", Unexpected());
  return out.str();
}

// ---- session ------------------------------------------------------------------------

namespace {

const char* LockWayName(LockWay way) {
  switch (way) {
    case LockWay::Logind:
      return "logind";
    case LockWay::ScreenSaverService:
      return "screensaver-service";
    case LockWay::XdgScreensaver:
      return "xdg-screensaver";
  }
  return "?";
}

}  // namespace

bool SimSession::ClaimWatcher() {
  log.push_back(otherWatcher ? "ClaimWatcher refused" : "ClaimWatcher");
  return !otherWatcher;
}

bool SimSession::CanWatchIdle(std::string& reason) {
  if (!idleCounter) reason = "the X server has no IDLETIME counter";
  return idleCounter;
}

void SimSession::ArmIdleAlarm(int seconds) {
  armedSeconds = seconds;
  log.push_back("ArmIdleAlarm " + std::to_string(seconds));
}

void SimSession::TakeServerSaver() {
  serverSaverTaken = true;
  log.push_back("TakeServerSaver");
}

void SimSession::RestoreServerSaver() {
  serverSaverTaken = false;
  log.push_back("RestoreServerSaver");
}

bool SimSession::StartSaverRun() {
  log.push_back(runStarts ? "StartSaverRun" : "StartSaverRun failed");
  if (!runStarts) return false;
  ++runs;
  runOnScreen = true;
  return true;
}

bool SimSession::Lock(LockWay way) {
  const bool works = std::find(lockWays.begin(), lockWays.end(), way) != lockWays.end();
  log.push_back(std::string("Lock ") + LockWayName(way) + (works ? "" : " failed"));
  return works;
}

bool SimSession::StartWatcher() {
  log.push_back("StartWatcher");
  otherWatcher = true;
  return true;
}

void SimSession::StopWatcher() {
  log.push_back("StopWatcher");
  otherWatcher = false;
}

void SimSession::ReachIdle() {
  if (!armedSeconds) return;
  idleMs = std::int64_t{*armedSeconds} * 1000;
  armedSeconds.reset();
  if (onIdle) onIdle();
}

void SimSession::LoseDisplay() {
  if (onDisplayLost) onDisplayLost();
}

void SimSession::EndRun() {
  runOnScreen = false;
  idleMs = 0;
  if (onRunEnded) onRunEnded();
}

std::optional<Bytes> SimCapture::ScreenPng(int maxWidth) {
  log.push_back("ScreenPng " + std::to_string(maxWidth));
  if (captureFails || screenPng.empty()) return std::nullopt;
  return screenPng;
}

bool SimStatusServer::Listen(const std::string& atHost, int atPort, std::string& error) {
  if (listenFails || listening) {
    error = "address already in use";
    return false;
  }
  listening = true;
  host = atHost;
  port = atPort == 0 ? 9464 : atPort;
  return true;
}

std::optional<HttpAnswer> SimStatusServer::Ask(const HttpRequest& request) {
  if (!listening || !onRequest) return std::nullopt;
  return onRequest(request);
}

}  // namespace pav::platform::sim
