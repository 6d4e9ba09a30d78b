#pragma once
// The seam between the program's behaviour and the system it runs on. Core code reaches
// every system service only through the Platform it is given. Backends: platform/sim
// (tests, pavorel-sim) and platform/qt (the desktop program). The INI engine, the
// settings store and the file system are real in both and written once (platform/*.cpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os_kind.h"

namespace pav {

// Local date and time, read to the whole second: seconds since 1970-01-01 00:00:00 of
// local wall-clock time (not UTC). Midnight of a day is therefore t - t % 86400, and
// "more than N seconds after" is an exact integer comparison.
using LocalTime = std::int64_t;
constexpr LocalTime kSecondsPerDay = 86400;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {  // left, top, right, bottom
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

using Bytes = std::vector<unsigned char>;

namespace ui {
class Window;
class Control;
}  // namespace ui

namespace platform {

// ---- clock and timers -------------------------------------------------------------------

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

// A periodic timer (the 200 ms main timer, the preview's 1 s timer). Ticks arrive on the
// user-interface thread; in the simulation, when a test fast-forwards the clock.
class Timers {
 public:
  virtual ~Timers() = default;
  using TimerId = int;
  virtual TimerId StartTimer(int intervalMs, std::function<void()> onTick) = 0;
  // The main timer: a tick that returns true found nothing that time alone moves on within
  // the clock's second, so a backend may leave out the ticks after it while the second
  // stays the same and nothing reaches the program (input, a page, a window, a message).
  // The next tick comes on the same beat and is told how many beats it stands for. A
  // backend that cannot tell may tick every beat.
  virtual TimerId StartRestingTimer(int intervalMs, std::function<bool(int beats)> onTick) {
    return StartTimer(intervalMs, [tick = std::move(onTick)] { tick(1); });
  }
  virtual void StopTimer(TimerId id) = 0;
};

// Deferred actions: a posted key press or command waits until the current handler has
// returned. The simulation drains this queue after each action of a test.
class EventQueue {
 public:
  virtual ~EventQueue() = default;
  virtual void Post(std::function<void()> action) = 0;
};

// ---- cursor, screen and windows ---------------------------------------------------------

class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual Point GetCursorPos() = 0;  // screen pixels
  // The system's cursor display count: +1 for show, -1 for hide; returns the new count.
  // The cursor is visible while the count is 0 or more.
  virtual int ShowCursor(bool show) = 0;
};

struct SystemMetrics {
  int screenWidth = 1024;   // pixels
  int screenHeight = 768;   // pixels
  int twipsPerPixelX = 15;  // rounded to whole numbers
  int twipsPerPixelY = 15;
  int borderWidth = 1;          // SM_CXBORDER
  int frameWidth = 4;           // SM_CXFRAME
  int dialogFrameWidth = 3;     // SM_CXDLGFRAME
  int smallCaptionHeight = 15;  // SM_CYSMCAPTION: the caption of a tool window
};

// Window services beyond what the window models hold themselves. A window model
// (ui::Window) is rendered by the backend once it is registered with Attach.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual SystemMetrics Metrics() = 0;
  // Makes the model a real window (hidden until its Visible is set). Detach destroys it.
  virtual void Attach(ui::Window& window) = 0;
  virtual void Detach(ui::Window& window) = 0;
  virtual void BringToFront(ui::Window& window) = 0;  // top of its Z-order layer
  virtual void SetTopmost(ui::Window& window, bool topmost, bool activate) = 0;
  virtual void Activate(ui::Window& window) = 0;
  virtual ui::Window* ActiveWindow() = 0;           // among the program's windows; null otherwise
  virtual bool SetFocus(ui::Control& control) = 0;  // false when it cannot take the focus
  // Removes caption and sizing frame (the style change of the full-screen window);
  // false when the window was frameless already.
  virtual bool RemoveFrame(ui::Window& window) = 0;
  // A window of the program, raised by another copy: "Pavorel" is found by its caption.
  // Returns true when another running copy owns a main window with this caption (and
  // raises and activates that window); a window of this process does not count.
  virtual bool RaiseOtherInstance(const std::string& caption) = 0;
  // Another process's window given by handle (the preview's parent): its client size.
  virtual std::optional<Point> ClientSizeOf(std::int64_t foreignWindow) = 0;
  virtual void EmbedInto(ui::Window& window, std::int64_t foreignWindow) = 0;
  // The screen's root window, which a screen-saver daemon's display hack may draw on; 0
  // where there is none.
  virtual std::int64_t RootWindow() { return 0; }
  // Runs a nested event loop until the window is hidden or detached (modal dialogs).
  virtual void RunModal(ui::Window& window) = 0;
  // A short notice over the show for a few seconds, taking neither the focus nor the
  // mouse; a new one replaces the one on show. None where nothing can show it.
  virtual void ShowNotice(const std::string& text) { (void)text; }
  // The size in pixels of one line of text in the system's tooltip font, which the help
  // tip's label takes. The default stands for a small sans-serif font.
  virtual Point TipTextSize(const std::string& text) {
    return Point{6 * static_cast<int>(text.size()), 13};
  }
};

// ---- browser controls -------------------------------------------------------------------

// Which document an event belongs to: the control that raised it and whether it is the
// control's own top-level document (not a frame inside it).
struct Dispatch {
  int control = -1;
  bool topLevel = false;
  bool operator==(const Dispatch&) const = default;
};

// How a top-level load ended. A failed load carries its kind; an answer of 400 or more on
// the main document is an HTTP failure with its status. A load that is neither has not
// ended yet: it is still loading.
enum class LoadFailure : std::uint8_t {
  None,
  Network,       // no connection, an unknown host, a connection reset
  HttpStatus,    // the server answered the main document with 400 or more
  Certificate,   // the server's certificate was refused
  Refused,       // the navigation filter refused the load (or a redirect of it)
  Empty,         // the document loaded with nothing in it
  TimedOut,      // the server had not answered at all when the time ran out
  Unresponsive,  // the page's renderer stopped answering (a script that never returns)
};

struct LoadOutcome {
  LoadFailure failure = LoadFailure::None;  // None: loaded
  int httpStatus = 0;                       // for HttpStatus
  bool Loaded() const { return failure == LoadFailure::None; }
};

// "network", "HTTP 404", "certificate", ...: for the log.
std::string DescribeLoadOutcome(const LoadOutcome& outcome);

class BrowserControl {
 public:
  virtual ~BrowserControl() = default;
  virtual void Navigate(const std::string& address) = 0;
  virtual void Stop() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  virtual bool Offline() = 0;
  virtual void SetOffline(bool offline) = 0;
  virtual bool Silent() = 0;
  virtual void SetSilent(bool silent) = 0;
  virtual std::string LocationURL() = 0;
  virtual Dispatch OwnDispatch() = 0;
  // Host services, sizes in twips.
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() = 0;
  virtual void BringToFront() = 0;
  virtual bool SetFocus() = 0;
  virtual void Move(int left, int top, int width, int height) = 0;
  virtual void SetTabIndex(int index) = 0;
  // Whether the control's page is painted and in front, so a person sees it; a backend that
  // raises at once and paints with no delay says so as soon as it is brought to the front.
  virtual bool OnScreen() { return Visible(); }
  // The resident memory past which the renderer of this control's page is replaced while
  // the page is hidden; 0: the backend's own (a quarter of the machine's memory).
  virtual void SetMemoryCeiling(std::int64_t bytes) { (void)bytes; }
  // Frees what the control's page holds once it is off the screen (its renderer may go);
  // the next Navigate loads afresh. False when the page is kept: the backend still waits for
  // its renderer to answer (a hang is found and told as with any page), or cannot free it.
  virtual bool Recycle() { return false; }
  // A saved copy of a page (an MHTML file the program keeps): loaded like any document,
  // but the backend knows it runs no script.
  virtual void ShowCopy(const std::string& path) { Navigate(path); }
  // Saves the page on show as an MHTML file at path, atomically: a copy already at path
  // stays whole until the new one is complete. onCopySaved tells the outcome, once.
  virtual void SaveCopy(const std::string& path) {
    (void)path;
    if (onCopySaved) onCopySaved(false);
  }

  // Events, set by the program. BeforeNavigate: setting cancel stops the navigation.
  std::function<void(Dispatch, const std::string& address, bool& cancel)> onBeforeNavigate;
  std::function<void(Dispatch, const std::string& address)> onDocumentComplete;
  // The engine behind the control lost its page (a renderer that died): the desktop
  // backend raises it so the program can request the slot's page again.
  std::function<void()> onPageLost;
  // A page the control has since left (it was asked for another) was found stuck in a
  // script: that page failed, not the one in the control now.
  std::function<void(const std::string& address)> onPageHung;
  // The top-level document of the latest request has begun: its server answered. A load
  // that then never ends is a page that streams, not one whose server never answered.
  std::function<void()> onLoadCommitted;
  // Every top-level load of a request ends once, loaded or failed, beside the
  // document-complete event (which only a loaded document raises).
  std::function<void(const LoadOutcome& outcome)> onLoadEnded;
  std::function<void(bool saved)> onCopySaved;
};

class Browsers {
 public:
  virtual ~Browsers() = default;
  // Creates browser control number index (0..2) inside the host window, hidden.
  virtual std::unique_ptr<BrowserControl> Create(ui::Window& host, int index) = 0;

  // Set by the program, asked by the engine about every request a page makes that it can
  // hold back: navigations and downloads (subresource false) and images, scripts, fetches
  // and the like (subresource true). True refuses the request.
  std::function<bool(const std::string& address, bool subresource)> refusesRequest;

  // The resident memory of the renderer processes behind the controls, each counted once;
  // 0 when unknown.
  virtual std::int64_t RendererResidentBytes() { return 0; }
  // Called at every tick of the program's main timer: the backend's own periodic looks run
  // from it (each at its own pace), so that they wake the program no more often than the
  // tick does.
  virtual void Upkeep() {}
};

// ---- registry (settings store) ----------------------------------------------------------

enum class RegRoot : std::uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
  PerformanceData = 0x80000004u,
  CurrentConfig = 0x80000005u,
  DynData = 0x80000006u,
};

enum class RegType : std::uint32_t { None = 0, Sz = 1, ExpandSz = 2, Binary = 3, Dword = 4 };

struct RegValue {
  RegType type = RegType::None;
  Bytes data;  // REG_SZ: the text and its terminating NUL, as stored
};

// Keys are paths below a root, "\"-separated, matched without regard to case. Every call
// is its own transaction.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual bool KeyExists(RegRoot root, const std::string& path) = 0;
  virtual bool CreateKey(RegRoot root, const std::string& path) = 0;
  virtual std::optional<RegValue> QueryValue(RegRoot root, const std::string& path,
                                             const std::string& name) = 0;
  virtual bool SetValue(RegRoot root, const std::string& path, const std::string& name,
                        const RegValue& value) = 0;
  virtual bool DeleteValue(RegRoot root, const std::string& path, const std::string& name) = 0;
  virtual bool DeleteKey(RegRoot root, const std::string& path) = 0;  // with its sub-keys
  // Names as first stored, in name order.
  virtual std::vector<std::string> ValueNames(RegRoot root, const std::string& path) = 0;
  virtual std::vector<std::string> SubKeyNames(RegRoot root, const std::string& path) = 0;
};

// ---- profile (INI) files ----------------------------------------------------------------

// The profile functions: GetPrivateProfileString / WritePrivateProfileString semantics.
class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;
  // Empty when the file, the section or the key is missing.
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& file) = 0;
  virtual bool WriteString(const std::string& section, const std::string& key,
                           const std::string& value, const std::string& file) = 0;
  virtual bool DeleteSection(const std::string& section, const std::string& file) = 0;
  // GetPrivateProfileSection: every key of the section with its value, in file order, each
  // name once as ReadString reads it (its first line); empty when the file or section is
  // missing.
  virtual std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section,
                                                                       const std::string& file) = 0;
  // GetPrivateProfileSectionNames: every section name in file order, each name once.
  virtual std::vector<std::string> ReadSectionNames(const std::string& file) = 0;
  // Drops any cached copy so the next read sees the file on disk.
  virtual void Flush(const std::string& file) = 0;
};

// ---- file system ------------------------------------------------------------------------

// What tells one version of a file from the next without reading it: a rewrite changes
// the size, a modification time or (for a replacement by rename) the inode.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint32_t mode = 0;  // the permission bits (0644, 0600)
  bool operator==(const FileStamp&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // None when the path is missing or is not a regular file.
  virtual std::optional<FileStamp> Stamp(const std::string& path) = 0;
  virtual std::optional<Bytes> ReadFile(const std::string& path) = 0;
  // Creates or truncates the file and writes the bytes (not atomic).
  virtual bool WriteFile(const std::string& path, const Bytes& bytes) = 0;
  // Writes a temporary file beside path, flushes it and renames it over path: the old
  // file stays whole when anything fails.
  virtual bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) = 0;
  virtual bool AppendFile(const std::string& path, const Bytes& bytes) = 0;
  virtual bool CanOpenForReading(const std::string& path) = 0;  // false for a folder
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  virtual bool CreateDirectory(const std::string& path) = 0;
  virtual bool RemoveDirectory(const std::string& path) = 0;  // only an empty one
  virtual bool ClearAttributes(const std::string& path) = 0;  // read-only, hidden, system
  virtual std::string CurrentDirectory() = 0;
  // The names of the regular files in folder, in no order; none when it cannot be read.
  virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;
};

// Tells when a file may have changed on disk: written in place, replaced by a rename (as
// editors save), removed or made again. The folder is watched beside the file, since a
// rename over the file ends a watch on the file alone.
class FileWatch {
 public:
  virtual ~FileWatch() = default;
  // Watches this one file from now on; an empty path stops watching.
  virtual void Watch(const std::string& path) = 0;
  // On the user-interface thread, perhaps more than once for one save: the program
  // compares the file's stamp before it reads anything.
  std::function<void()> onChange;
};

// ---- web fetching -----------------------------------------------------------------------

// One GET of a file from a web server, with the limits that keep a bad server from
// holding the program: the body's size, the whole transfer's time, the redirects.
struct WebRequest {
  std::string address;
  std::string ifNoneMatch;      // the ETag of the copy held, for a conditional request
  std::string ifModifiedSince;  // its Last-Modified, as the server wrote it
  std::int64_t maxBytes = 0;
  int timeoutMs = 0;
  int maxRedirects = 0;
  bool allowPlainHttp = false;  // a redirect from https to http is followed
};

enum class WebFailure : std::uint8_t {
  None,
  Network,      // no connection, an unknown host, a reset, a cut-short body
  Certificate,  // the server's certificate was refused (another name, untrusted, expired)
  TimedOut,     // the whole transfer took longer than timeoutMs
  TooLarge,     // the body (or its announced length) passed maxBytes; the transfer stopped
  Redirects,    // more redirects than maxRedirects, or a loop
  Insecure,     // a redirect to plain http that was not allowed
};

struct WebResponse {
  WebFailure failure = WebFailure::None;
  std::string detail;  // the system's own words for a failure
  int status = 0;      // the HTTP status of the last answer; 0 when none came
  std::string etag;
  std::string lastModified;
  std::string contentType;
  Bytes body;
};

class WebFetch {
 public:
  virtual ~WebFetch() = default;
  // done follows once, on the user-interface thread, never inside this call.
  virtual void Get(const WebRequest& request, std::function<void(const WebResponse&)> done) = 0;
};

// ---- shell, capture, pictures, dialogs --------------------------------------------------

class Shell {
 public:
  virtual ~Shell() = default;
  // ShellExecute: the result is above 32 on success.
  virtual int ShellExecute(const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           int showCommand) = 0;
  // Starts a command line with its window minimised and active; false when it failed.
  virtual bool StartCommandLine(const std::string& commandLine) = 0;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;
  Bytes pixels;  // backend's own layout; SaveBitmapFile understands it
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  virtual std::optional<Rect> DesktopRect() = 0;                      // none: no desktop window
  virtual std::optional<Bitmap> CaptureScreen(const Rect& rect) = 0;  // none: copy failed
  virtual bool SaveBitmapFile(const Bitmap& bitmap, const std::string& path) = 0;
  // The whole screen as shown, as a PNG file's bytes, scaled down to at most maxWidth
  // pixels across (0: full size); none when the screen cannot be read.
  virtual std::optional<Bytes> ScreenPng(int maxWidth) {
    (void)maxWidth;
    return std::nullopt;
  }
};

// A decoded picture, held by the backend.
struct Picture {
  int widthPx = 0;
  int heightPx = 0;
  std::shared_ptr<const void> handle;  // backend data; null for a picture of the simulation
  std::string source;                  // file path or "builtin:<name>", for tests and traces
};

class Pictures {
 public:
  virtual ~Pictures() = default;
  virtual std::optional<Picture> LoadPictureFile(const std::string& path) = 0;
  virtual std::optional<Picture> LoadPictureData(const Bytes& data, const std::string& name) = 0;
  // A picture also drawn at twice its size, for screens that scale by 2: the picture has
  // the size of the first, and a backend shows the larger one where it has the pixels.
  virtual std::optional<Picture> LoadScalablePicture(const Bytes& data, const Bytes& /*twice*/,
                                                     const std::string& name) {
    return LoadPictureData(data, name);
  }
};

enum class MessageIcon { None, Question, Error, Information, Warning };
enum class MessageButtons { Ok, YesNoCancel, YesNo, OkCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  std::string initialFolder;
  std::string fileName;
  std::string filter;  // "Description|*.a;*.b"
  int filterIndex = 0;
  std::string defaultExtension;  // without the leading "."
  std::string title;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                   MessageIcon icon, MessageButtons buttons) = 0;
  // Empty text when the user cancels or the dialog fails.
  virtual std::string OpenFile(const FileDialogRequest& request) = 0;
  virtual std::string SaveFile(const FileDialogRequest& request) = 0;
};

// ---- system services --------------------------------------------------------------------

class ScreenSaverServices {
 public:
  virtual ~ScreenSaverServices() = default;
  virtual void SetScreenSaverRunning(bool running) = 0;          // SPI_SETSCREENSAVERRUNNING
  virtual bool VerifyScreenSavePassword(ui::Window& owner) = 0;  // true: right password
  virtual void ChangePassword(std::int64_t parentWindow) = 0;
  // Puts the monitors to sleep or wakes them (the X server's DPMS); false when the display
  // cannot (no DPMS), and the screen then stays on.
  virtual bool SetMonitorPower(bool on) = 0;
};

class Shutdown {
 public:
  virtual ~Shutdown() = default;
  virtual bool OpenProcessToken() = 0;
  virtual bool LookupShutdownPrivilege() = 0;
  virtual bool AdjustTokenPrivileges() = 0;
  virtual void RequestRestart(bool force) = 0;  // ExitWindowsEx with EWX_REBOOT [| EWX_FORCE]
};

class Network {
 public:
  virtual ~Network() = default;
  // InternetGetConnectedState; none when the query fails.
  virtual std::optional<bool> IsConnected() = 0;
  virtual bool AddConnection(const std::string& remoteName) = 0;  // WNetAddConnection3
  virtual bool CancelConnection(const std::string& remoteName) = 0;
};

struct OsVersion {
  int major = 0;
  int platformId = 0;  // 1 VER_PLATFORM_WIN32_WINDOWS, 2 VER_PLATFORM_WIN32_NT, else other
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  virtual OsVersion Version() = 0;
  virtual std::string WindowsDirectory() = 0;                      // empty when none
  virtual std::string TempPath() = 0;                              // empty when none
  virtual std::string ShortPathName(const std::string& path) = 0;  // empty when none
  virtual void SetNormalPriority() = 0;
  virtual std::string ProgramFolder() = 0;
  virtual std::string ProgramFileName() = 0;  // without folder and extension, as reported
  virtual std::string ProgramFilePath() = 0;  // the running program file itself; empty when none
  virtual std::string DocumentsFolder() = 0;  // the "Personal" shell folder; empty when none
  // The program's own cache folder, ending in "/", for copies it keeps between runs (the
  // local copy of a show from the web); empty when there is none.
  virtual std::string CacheFolder() { return {}; }
  // The program that opens web pages (the ".htm" association and its open command).
  virtual std::string WebPageClass() = 0;        // e.g. "htmlfile"; empty when none
  virtual std::string WebPageOpenCommand() = 0;  // e.g. "\"/usr/bin/firefox\" \"%1\""
  // The resident memory of this process; 0 when unknown.
  virtual std::int64_t ProgramResidentBytes() { return 0; }
  // The machine's physical memory; 0 when unknown.
  virtual std::int64_t MachineMemoryBytes() { return 0; }
};

class DataProtection {
 public:
  virtual ~DataProtection() = default;
  virtual std::optional<Bytes> Protect(const Bytes& clear) = 0;
  virtual std::optional<Bytes> Unprotect(const Bytes& protectedData) = 0;
};

// The program's own data resources, by number and type name ("HTMLFILE", "GIFIMG").
class Resources {
 public:
  virtual ~Resources() = default;
  virtual std::optional<Bytes> Load(int number, const std::string& type) = 0;
};

// ---- the desktop session (the idle watcher) -----------------------------------------------

// A lock taken with logind's Inhibit call, as ListInhibitors reports it.
struct LogindInhibitor {
  std::string what;  // colon-separated: "idle", "sleep:idle", "shutdown"
  std::string who;
  std::string why;
  std::string mode;  // "block" or "delay"
};

// The ways a session can be locked, in the order they are tried.
enum class LockWay {
  Logind,              // loginctl lock-session: logind asks the session's locker
  ScreenSaverService,  // org.freedesktop.ScreenSaver.Lock on the session bus
  XdgScreensaver,      // xdg-screensaver lock: the desktop's own tool
};

// What the resident idle watcher needs of the X server, the session and the buses.
class SessionServices {
 public:
  virtual ~SessionServices() = default;
  // One watcher per user and display: false when another one holds the claim.
  virtual bool ClaimWatcher() = 0;
  // The server's idle time can be watched (an IDLETIME counter); false, with the reason,
  // when it cannot.
  virtual bool CanWatchIdle(std::string& reason) = 0;
  // onIdle is called once when the session's idle time next reaches seconds; input before
  // then starts the count again. A new call replaces the alarm.
  virtual void ArmIdleAlarm(int seconds) = 0;
  virtual std::int64_t IdleMilliseconds() = 0;
  std::function<void()> onIdle;
  // Called when the connection to the display is lost (its server ended): nothing is left
  // to watch.
  std::function<void()> onDisplayLost;
  // The X server's own saver: turned off while the watcher runs, given back as it was.
  virtual void TakeServerSaver() = 0;
  virtual void RestoreServerSaver() = 0;
  // The locks logind holds; none when logind cannot be asked (no system bus).
  virtual std::optional<std::vector<LogindInhibitor>> LogindInhibitors() = 0;
  // Who holds an org.freedesktop.ScreenSaver.Inhibit: empty when nobody.
  virtual std::string ScreenSaverInhibitor() = 0;
  // The title of the active window when it covers its screen; empty otherwise.
  virtual std::string FullScreenWindow() = 0;
  // Starts "pavorel /s"; onRunEnded follows when it ends. False when it could not start.
  virtual bool StartSaverRun() = 0;
  std::function<void()> onRunEnded;
  // Called when the settings store may have changed (written by another process).
  std::function<void()> onSettingsChanged;
  // True when the lock was handed to the session's locker that way.
  virtual bool Lock(LockWay way) = 0;
  // The autostart folder ($XDG_CONFIG_HOME/autostart, no trailing "/"); empty when none.
  virtual std::string AutostartFolder() = 0;
  // A watcher for this user and display is running (another process's claim).
  virtual bool WatcherRunning() = 0;
  // Starts "pavorel --watch-idle" on its own, outliving this process.
  virtual bool StartWatcher() = 0;
  // Asks the running watcher to end (it restores the server's saver as it goes).
  virtual void StopWatcher() = 0;
};

// All services, as one set of references that a backend fills. A test may point one
// member at a forwarding fake to script a failure.
// ---- service manager --------------------------------------------------------------------

// The service manager that started the program (systemd's notify protocol: a unit of
// Type=notify with a watchdog). Every call does nothing when no service manager asked.
class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // One state line: "READY=1", "WATCHDOG=1", "STOPPING=1", "STATUS=...".
  virtual void Notify(const std::string& state) = 0;
  // The watchdog's timeout in milliseconds, within which a "WATCHDOG=1" must come; 0 when
  // the program runs without a watchdog.
  virtual std::int64_t WatchdogTimeoutMs() = 0;
};

// ---- status server (monitoring) -----------------------------------------------------------

// One request to the status address, as the server read it.
struct HttpRequest {
  std::string method;         // "GET", "HEAD", ...
  std::string path;           // without the query
  bool fromLoopback = false;  // the peer is this machine
  std::string authorization;  // the Authorization header as sent; empty when none
};

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  Bytes body;
};

// A small HTTP server on a local address for monitoring. Requests are answered on the
// user-interface thread; a slow or stalled client never holds it up.
class StatusServer {
 public:
  virtual ~StatusServer() = default;
  // Listens on host ("127.0.0.1", "::1", "0.0.0.0") and port (0: any free one); false,
  // with the reason, when it cannot.
  virtual bool Listen(const std::string& host, int port, std::string& error) = 0;
  virtual int Port() = 0;  // the port listened on; 0 when not listening
  virtual void Close() = 0;
  std::function<HttpAnswer(const HttpRequest&)> onRequest;
};

struct Platform {
  Clock* clock = nullptr;
  Timers* timers = nullptr;
  EventQueue* events = nullptr;
  Cursor* cursor = nullptr;
  WindowSystem* windows = nullptr;
  Browsers* browsers = nullptr;
  Registry* registry = nullptr;
  ProfileFiles* profiles = nullptr;
  FileSystem* files = nullptr;
  Shell* shell = nullptr;
  ScreenCapture* capture = nullptr;
  Pictures* pictures = nullptr;
  Dialogs* dialogs = nullptr;
  ScreenSaverServices* screenSaver = nullptr;
  Shutdown* shutdown = nullptr;
  Network* network = nullptr;
  SystemInfo* system = nullptr;
  DataProtection* protection = nullptr;
  Resources* resources = nullptr;
  ServiceManager* serviceManager = nullptr;  // none for the tools
  SessionServices* session = nullptr;
  StatusServer* statusServer = nullptr;  // none where nothing may listen
  FileWatch* fileWatch = nullptr;        // none: edits of the show on disk are not followed
  WebFetch* web = nullptr;               // none: shows from a web address cannot be fetched
};

}  // namespace platform
}  // namespace pav
