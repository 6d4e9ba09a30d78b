#pragma once
// The simulated platform: a clock that tests set and advance, timers whose ticks a test
// delivers, in-memory windows with Z order and focus, a scripted cursor, scripted browsers
// that record every call, and dialogs and system prompts answered in advance. The INI
// engine, the settings store and the file system are the real ones (on a fresh temporary
// folder and an in-memory database), attached with UseRealServices.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/platform.h"

namespace pav::platform::sim {

// Local date and time as whole seconds (the program's LocalTime).
LocalTime LocalTimeOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// "2024-01-15 12:00:00".
std::string FormatLocalTime(LocalTime t);

// Time: whole seconds for the program, milliseconds for the timer schedule.
class SimClock : public Clock, public Timers {
 public:
  LocalTime Now() override { return nowMs_ / 1000; }
  TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(TimerId id) override;

  void Set(LocalTime t);  // moves the clock and the timer schedule with it
  std::int64_t NowMs() const { return nowMs_; }
  // Delivers every tick due within ms, in order; afterTick runs after each one.
  void FastForward(std::int64_t ms, const std::function<void()>& afterTick);
  // Moves time without running anything; the timers keep their phase.
  void AdvanceMs(std::int64_t ms);
  std::size_t TimerCount() const { return timers_.size(); }

 private:
  struct Timer {
    int intervalMs;
    std::int64_t dueMs;
    std::function<void()> onTick;
  };
  std::int64_t nowMs_ = 0;
  TimerId nextId_ = 1;
  std::map<TimerId, Timer> timers_;
};

class SimEvents : public EventQueue {
 public:
  void Post(std::function<void()> action) override { queue_.push_back(std::move(action)); }
  void Drain();
  std::size_t Pending() const { return queue_.size(); }

 private:
  std::deque<std::function<void()>> queue_;
};

class SimCursor : public Cursor {
 public:
  Point GetCursorPos() override { return position; }
  int ShowCursor(bool show) override { return show ? ++displayCount : --displayCount; }
  Point position{512, 384};
  int displayCount = 0;
};

class SimWindows : public WindowSystem {
 public:
  SystemMetrics Metrics() override { return metrics; }
  void Attach(ui::Window& window) override;
  void Detach(ui::Window& window) override;
  void BringToFront(ui::Window& window) override;
  void SetTopmost(ui::Window& window, bool topmost, bool activate) override;
  void Activate(ui::Window& window) override;
  ui::Window* ActiveWindow() override { return active_; }
  bool SetFocus(ui::Control& control) override;
  bool RemoveFrame(ui::Window& window) override;
  bool RaiseOtherInstance(const std::string& caption) override;
  std::optional<Point> ClientSizeOf(std::int64_t foreignWindow) override;
  void EmbedInto(ui::Window& window, std::int64_t foreignWindow) override;
  // The root window is a foreign window of the screen's size unless a test gives it another.
  std::int64_t RootWindow() override { return kRootWindow; }
  void RunModal(ui::Window& window) override;
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  std::vector<std::string> notices;  // every notice shown, in order

  // Front to back: topmost windows first, then the others, each layer by recency.
  std::vector<ui::Window*> ZOrder() const;
  ui::Window* Find(const std::string& name) const;
  bool IsAttached(const ui::Window& window) const;
  ui::Control* Focused() const { return focused_; }
  ui::Window* Active() const { return active_; }
  // A window of another process, by handle, with its client size in pixels.
  void AddForeignWindow(std::int64_t handle, Point clientSize) { foreign_[handle] = clientSize; }
  void RemoveForeignWindow(std::int64_t handle) { foreign_.erase(handle); }
  static constexpr std::int64_t kRootWindow = 0x1e5;
  // What a modal window does while it runs, by window name; consumed in order. Without
  // an expectation the window is hidden at once, as a dialog closed by its Cancel.
  void ExpectModal(const std::string& windowName, std::function<void(ui::Window&)> run);
  void ActivateOutside() { active_ = nullptr; }  // another program takes the activation

  SystemMetrics metrics;
  std::vector<std::string> otherInstanceCaptions;  // main windows of other running copies
  std::vector<std::string> log;                    // raises of other copies, embeds, modals
  std::vector<std::string> unexpected;             // modal windows nobody arranged

 private:
  struct Entry {
    ui::Window* window;
    long stamp;
  };
  Entry* EntryOf(const ui::Window& window);
  std::vector<Entry> windows_;
  long stamp_ = 0;
  ui::Window* active_ = nullptr;
  ui::Control* focused_ = nullptr;
  std::map<std::int64_t, Point> foreign_;
  std::map<std::string, std::deque<std::function<void(ui::Window&)>>> modals_;
};

class SimBrowsers;

class SimBrowser : public BrowserControl {
 public:
  SimBrowser(SimBrowsers& owner, int index) : owner_(owner), index_(index) {}
  ~SimBrowser() override;
  void Navigate(const std::string& address) override;
  // A saved copy loads when its file exists, and fails as a lost network would otherwise.
  void ShowCopy(const std::string& path) override;
  // Writes a small stand-in for the page's MHTML copy, unless the test makes saves fail.
  void SaveCopy(const std::string& path) override;
  void Stop() override { Record("Stop"); }
  void SetMemoryCeiling(std::int64_t bytes) override { memoryCeiling = bytes; }
  bool Recycle() override {
    Record("Recycle");
    return !keepsPageOnRecycle;
  }
  bool keepsPageOnRecycle = false;  // as a backend whose renderer owes an answer
  std::int64_t memoryCeiling = 0;
  void GoBack() override { Record("GoBack"); }
  void GoForward() override { Record("GoForward"); }
  void Refresh() override { Record("Refresh"); }
  bool Offline() override { return offline_; }
  void SetOffline(bool offline) override;
  bool Silent() override { return silent_; }
  void SetSilent(bool silent) override;
  std::string LocationURL() override { return location_; }
  Dispatch OwnDispatch() override { return Dispatch{index_, true}; }
  void SetVisible(bool visible) override;
  bool Visible() override { return visible_; }
  // On screen once brought up, unless a test holds it back as a backend that raises a view
  // only once its page has painted does.
  bool OnScreen() override { return visible_ && !heldOffScreen; }
  bool heldOffScreen = false;
  void BringToFront() override;
  bool SetFocus() override;
  void Move(int left, int top, int width, int height) override;
  void SetTabIndex(int index) override;

  // Raised by a test: the before-navigation event, answering the cancel flag the program
  // left; when it is not cancelled on the top level, the document becomes the address.
  bool RaiseBeforeNavigate(const std::string& address, bool topLevel, bool cancel = false);
  void RaiseDocumentComplete(const std::string& address, bool topLevel);

  int Index() const { return index_; }
  long ZStamp() const { return zStamp_; }
  Rect Geometry() const { return Rect{left_, top_, left_ + width_, top_ + height_}; }
  int TabIndex() const { return tabIndex_; }
  std::string Describe() const;

 private:
  void Record(const std::string& call);
  void Load(const std::string& address, bool copy);
  SimBrowsers& owner_;
  int index_;
  bool offline_ = false;
  bool silent_ = false;
  bool visible_ = false;
  std::string location_;
  long zStamp_ = 0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int tabIndex_ = 0;
};

class SimBrowsers : public Browsers {
 public:
  explicit SimBrowsers(EventQueue& events) : events_(events) {}
  std::unique_ptr<BrowserControl> Create(ui::Window& host, int index) override;

  // The controls alive now, by index; null when none.
  SimBrowser* Control(int index) const;
  SimBrowser* Front() const;  // the control at the front of the Z order
  // Every call on every control, one line each: "WebBrowser1.Navigate about:intro".
  std::vector<std::string> log;
  // A Navigate raises the before-navigation event (posted, as a browser does); when it is
  // not cancelled, the top-level document completes afterwards, unless autoComplete is
  // off or the address never completes.
  bool autoComplete = true;
  std::set<std::string> neverComplete;
  // How the load of an address ends, as a test scripts it (an address not listed loads).
  // Silent: the server never answers; Streams: the document begins and never completes
  // (as neverComplete); Fails: the document ends with the outcome's failure.
  enum class Answer { Loads, Silent, Streams, Fails };
  struct ScriptedLoad {
    Answer answer = Answer::Loads;
    LoadOutcome outcome;
  };
  std::map<std::string, ScriptedLoad> scriptedLoads;
  std::int64_t RendererResidentBytes() override { return rendererResidentBytes; }
  std::int64_t rendererResidentBytes = 0;
  bool focusFails = false;
  bool saveFails = false;
  FileSystem* files = nullptr;  // where saved copies are written and looked for

 private:
  friend class SimBrowser;
  void Forget(SimBrowser* b);
  EventQueue& events_;
  std::map<int, SimBrowser*> live_;
  long stamp_ = 0;
};

class SimDialogs : public Dialogs {
 public:
  MessageAnswer MessageBox(const std::string& text, const std::string& title, MessageIcon icon,
                           MessageButtons buttons) override;
  std::string OpenFile(const FileDialogRequest& request) override;
  std::string SaveFile(const FileDialogRequest& request) override;
  std::deque<MessageAnswer> messageAnswers;
  std::deque<std::string> openPaths;
  std::deque<std::string> savePaths;
  std::vector<std::string> log;
  std::vector<std::string> unexpected;
};

class SimScreenSaver : public ScreenSaverServices {
 public:
  void SetScreenSaverRunning(bool running) override;
  bool VerifyScreenSavePassword(ui::Window& owner) override;
  void ChangePassword(std::int64_t parentWindow) override;
  bool SetMonitorPower(bool on) override;
  struct PasswordAnswer {
    bool right;
    std::int64_t msWhileOpen;  // timer ticks delivered while the dialog is open
  };
  std::deque<PasswordAnswer> passwordAnswers;
  bool running = false;
  bool monitorOn = true;
  bool hasMonitorPower = true;  // false: a display without DPMS
  std::vector<std::string> log;
  std::vector<std::string> unexpected;
  std::function<void(std::int64_t)> whileOpen;  // set by SimPlatform: fast-forwards
};

// The desktop session of a test: idle time, inhibitors, saver runs and locks, as the test
// sets them; every call that acts is logged.
class SimSession : public SessionServices {
 public:
  bool ClaimWatcher() override;
  bool CanWatchIdle(std::string& reason) override;
  void ArmIdleAlarm(int seconds) override;
  std::int64_t IdleMilliseconds() override { return idleMs; }
  void TakeServerSaver() override;
  void RestoreServerSaver() override;
  std::optional<std::vector<LogindInhibitor>> LogindInhibitors() override { return logind; }
  std::string ScreenSaverInhibitor() override { return screenSaverInhibitor; }
  std::string FullScreenWindow() override { return fullScreenWindow; }
  bool StartSaverRun() override;
  bool Lock(LockWay way) override;
  std::string AutostartFolder() override { return autostartFolder; }
  bool WatcherRunning() override { return otherWatcher; }
  bool StartWatcher() override;
  void StopWatcher() override;

  // The session reaches the armed idle time: the alarm fires (nothing when none is armed).
  void ReachIdle();
  // The saver run ends (the user moved the pointer): idle time starts again from zero.
  void EndRun();
  // The X server ends under the watcher.
  void LoseDisplay();

  bool otherWatcher = false;        // another watcher holds the claim
  bool idleCounter = true;          // the server has an IDLETIME counter
  bool runStarts = true;            // StartSaverRun succeeds
  std::optional<int> armedSeconds;  // the alarm armed, if any
  std::int64_t idleMs = 0;
  bool serverSaverTaken = false;
  bool runOnScreen = false;
  int runs = 0;
  std::optional<std::vector<LogindInhibitor>> logind;  // none: no logind
  std::string screenSaverInhibitor;
  std::string fullScreenWindow;
  std::vector<LockWay> lockWays;  // the ways that work in this session
  std::string autostartFolder;    // set by SimPlatform inside its root
  std::vector<std::string> log;
};

class SimShutdown : public Shutdown {
 public:
  bool OpenProcessToken() override { return Record("OpenProcessToken", tokenOk); }
  bool LookupShutdownPrivilege() override { return Record("LookupShutdownPrivilege", lookupOk); }
  bool AdjustTokenPrivileges() override { return Record("AdjustTokenPrivileges", adjustOk); }
  void RequestRestart(bool force) override { log.push_back(force ? "Restart force" : "Restart"); }
  bool tokenOk = true, lookupOk = true, adjustOk = true;
  std::vector<std::string> log;

 private:
  bool Record(const std::string& call, bool ok) {
    log.push_back(call);
    return ok;
  }
};

class SimNetwork : public Network {
 public:
  std::optional<bool> IsConnected() override { return connected; }
  bool AddConnection(const std::string& remoteName) override;
  bool CancelConnection(const std::string& remoteName) override;
  std::optional<bool> connected = true;  // none: the query fails
  bool connectionsSucceed = true;
  std::vector<std::string> log;
};

// The watch of the show's file: a test that writes a file tells the watch, as the kernel's
// notices would; only a change of the watched file (or of its folder) is passed on.
class SimFileWatch : public FileWatch {
 public:
  void Watch(const std::string& path) override;
  // A file was written, renamed or removed at path.
  void Changed(const std::string& path);
  std::string watched;
  std::vector<std::string> log;
};

// A web server as a test scripts it: each address answers with what was set for it (a
// body with its ETag and Last-Modified, a status, or a failure), a conditional request
// whose ETag matches gets 304, and an address that nobody set fails as a network error.
// Answers are posted, as a real transfer ends later.
class SimWebFetch : public WebFetch {
 public:
  explicit SimWebFetch(EventQueue& events) : events_(events) {}
  void Get(const WebRequest& request, std::function<void(const WebResponse&)> done) override;
  // By address: status 200 with a body, or another status, or a failure.
  std::map<std::string, WebResponse> served;
  bool serverDown = false;  // every request fails as a network error
  // One line per request: "GET address [If-None-Match etag] -> status|failure".
  std::vector<std::string> log;

 private:
  EventQueue& events_;
};

class SimSystem : public SystemInfo {
 public:
  OsVersion Version() override { return version; }
  std::string WindowsDirectory() override { return windowsDirectory; }
  std::string TempPath() override { return tempPath; }
  std::string ShortPathName(const std::string& path) override;
  void SetNormalPriority() override { log.push_back("SetNormalPriority"); }
  std::string ProgramFolder() override { return programFolder; }
  std::string ProgramFileName() override { return programFileName; }
  // Like a Linux executable: the folder and the name, no extension.
  std::string ProgramFilePath() override { return programFolder + "/" + programFileName; }
  std::string DocumentsFolder() override { return documentsFolder; }
  std::string CacheFolder() override { return cacheFolder; }
  std::string WebPageClass() override { return webPageClass; }
  std::string WebPageOpenCommand() override { return webPageOpenCommand; }
  std::int64_t ProgramResidentBytes() override { return programResidentBytes; }
  std::int64_t MachineMemoryBytes() override { return machineMemoryBytes; }

  // 0 other, 1 Windows 95 family, 2 Windows NT family, 3 a system older than version 4.
  void SetOsKind(int kind);

  OsVersion version{6, 0};
  std::string windowsDirectory, tempPath, programFolder, documentsFolder, cacheFolder;
  std::string programFileName = "pavorel";
  std::string webPageClass = "htmlfile";
  std::string webPageOpenCommand = "\"/usr/bin/sensible-browser\" \"%1\"";
  std::int64_t programResidentBytes = 0;
  std::int64_t machineMemoryBytes = std::int64_t{8} << 30;
  std::map<std::string, std::string> shortPaths;  // set by tests; else the path itself
  FileSystem* files = nullptr;                    // a short path exists only for an existing file
  std::vector<std::string> log;
};

class SimShell : public Shell {
 public:
  int ShellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showCommand) override;
  bool StartCommandLine(const std::string& commandLine) override;
  int shellResult = 42;
  bool startSucceeds = true;
  std::vector<std::string> log;
};

class SimCapture : public ScreenCapture {
 public:
  std::optional<Rect> DesktopRect() override;
  std::optional<Bitmap> CaptureScreen(const Rect& rect) override;
  bool SaveBitmapFile(const Bitmap& bitmap, const std::string& path) override;
  // What a test put there as the screen's picture; none when the capture fails.
  std::optional<Bytes> ScreenPng(int maxWidth) override;
  Bytes screenPng;
  SystemMetrics* metrics = nullptr;
  SimBrowsers* browsers = nullptr;
  FileSystem* files = nullptr;
  bool captureFails = false;
  std::vector<std::string> log;
};

class SimPictures : public Pictures {
 public:
  std::optional<Picture> LoadPictureFile(const std::string& path) override;
  std::optional<Picture> LoadPictureData(const Bytes& data, const std::string& name) override;
  // Picture files a test made (and embedded pictures, by name), with their pixel size.
  std::map<std::string, Point> sizes;
  // Files and embedded pictures (by name) that are there but do not decode.
  std::set<std::string> undecodable;
  FileSystem* files = nullptr;
};

// Reversible and visibly not clear text; the desktop uses the system's keyring.
class SimProtection : public DataProtection {
 public:
  std::optional<Bytes> Protect(const Bytes& clear) override;
  std::optional<Bytes> Unprotect(const Bytes& protectedData) override;
  bool fails = false;
};

// Resources that hold nothing: what a platform built without the program's own loads.
class SimNoResources : public Resources {
 public:
  std::optional<Bytes> Load(int, const std::string&) override { return std::nullopt; }
};

// Records what the program tells a service manager; a test sets the watchdog it asks for.
class SimServiceManager : public ServiceManager {
 public:
  void Notify(const std::string& state) override { log.push_back(state); }
  std::int64_t WatchdogTimeoutMs() override { return watchdogTimeoutMs; }
  std::vector<std::string> log;
  std::int64_t watchdogTimeoutMs = 0;
};

// A status server that listens nowhere: a test asks it as a client would, through Ask.
class SimStatusServer : public StatusServer {
 public:
  bool Listen(const std::string& host, int port, std::string& error) override;
  int Port() override { return listening ? port : 0; }
  void Close() override { listening = false; }
  // The answer to a request, none when nothing listens.
  std::optional<HttpAnswer> Ask(const HttpRequest& request);
  bool listening = false;
  std::string host;
  int port = 0;
  bool listenFails = false;
};

class SimPlatform {
 public:
  // The program's own data resources (help pages, pictures) belong to the program, not to
  // the platform: whoever builds the platform hands them in. Without them none load.
  explicit SimPlatform(Resources* resources = nullptr);
  ~SimPlatform();
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  Platform& Get() { return platform_; }
  // The fresh temporary folder of this platform (removed with it), ending in "/".
  const std::string& Root() const { return root_; }
  // Every file path refused for leaving the root (relative ones count from its current/).
  const std::vector<std::string>& FileEscapes() const;

  void SetClock(LocalTime t) { clock.Set(t); }
  // Delivers every 200 ms tick due within ms, draining posted actions after each.
  void FastForward(std::int64_t ms);
  void AdvanceClock(std::int64_t seconds) { clock.AdvanceMs(seconds * 1000); }
  void Drain() { events.Drain(); }
  void MoveMouse(Point p) { cursor.position = p; }
  void ExpectMessageBox(MessageAnswer answer) { dialogs.messageAnswers.push_back(answer); }
  void ExpectPassword(bool right, std::int64_t msWhileOpen = 0) {
    screenSaver.passwordAnswers.push_back({right, msWhileOpen});
  }
  void ExpectOpenFile(const std::string& path) { dialogs.openPaths.push_back(path); }
  void ExpectSaveFile(const std::string& path) { dialogs.savePaths.push_back(path); }

  // The whole simulated state as text, for failing assertions and scenario output.
  std::string Dump() const;
  // Everything nobody arranged (message boxes, password prompts, modal windows).
  std::vector<std::string> Unexpected() const;

  SimClock clock;
  SimEvents events;
  SimCursor cursor;
  SimWindows windows;
  SimBrowsers browsers{events};
  SimDialogs dialogs;
  SimScreenSaver screenSaver;
  SimSession session;
  SimShutdown shutdown;
  SimNetwork network;
  SimSystem system;
  SimShell shell;
  SimCapture capture;
  SimPictures pictures;
  SimProtection protection;
  SimServiceManager serviceManager;
  SimStatusServer statusServer;
  SimFileWatch fileWatch;
  SimWebFetch web{events};

 private:
  struct RealParts;
  std::unique_ptr<RealParts> real_;
  SimNoResources noResources_;
  std::string root_;
  Platform platform_;
};

}  // namespace pav::platform::sim
