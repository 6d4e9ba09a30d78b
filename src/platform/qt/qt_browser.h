#pragma once
// The browser controls: a QWebEngineView each, with its own page, sharing one persistent
// profile in the user's cache folder, which lasts as long as the engine. Navigation requests
// (with their main-frame flag) become the before-navigation event; a finished top-level load
// that was not refused becomes the top-level document-complete event. Which view is in
// front, and when a view may come up, is the front stage's (front_stage.h).

#include <QElapsedTimer>
#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_fence.h"
#include "platform/qt/qt_text.h"

class QWebEngineProfile;

namespace pav::platform::qt {

class QtWindowSystem;
class QtBrowsers;
class FrontStage;

class BrowserPage : public QWebEnginePage {
  Q_OBJECT
 public:
  BrowserPage(QWebEngineProfile* profile, QObject* parent);
  bool silent = false;
  // Returns true to let the navigation go on.
  std::function<bool(const QUrl& url, bool isMainFrame)> onNavigationRequest;
  // Returns true when the message was the program's own and is not to be logged.
  std::function<bool(const QString& message)> onConsoleMessage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl& origin, const QString& text) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& text) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value,
                        QString* result) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
};

class QtBrowserControl : public BrowserControl {
 public:
  QtBrowserControl(QtBrowsers& owner, FrontStage& stage, QWidget* host, int index,
                   QWebEngineProfile* profile);
  ~QtBrowserControl() override;

  void Navigate(const std::string& address) override;
  // Saved copies and memory (qt_page_upkeep.cpp).
  void ShowCopy(const std::string& path) override;
  void SaveCopy(const std::string& path) override;
  void SetMemoryCeiling(std::int64_t bytes) override;
  bool Recycle() override;
  // A hidden page that was never asked for a document is discarded: it holds a renderer and
  // drawing surfaces for nothing until its first load. True when it is discarded.
  bool DiscardIfUnused();
  void Stop() override;
  void GoBack() override;
  void GoForward() override;
  void Refresh() override;
  bool Offline() override { return offline_; }
  void SetOffline(bool offline) override { offline_ = offline; }
  bool Silent() override { return page_->silent; }
  void SetSilent(bool silent) override { page_->silent = silent; }
  std::string LocationURL() override;
  Dispatch OwnDispatch() override { return {index_, true}; }
  void SetVisible(bool visible) override;
  bool Visible() override;
  void BringToFront() override;
  bool SetFocus() override;
  void Move(int left, int top, int width, int height) override;
  void SetTabIndex(int index) override { tabIndex_ = index; }

  QWebEngineView* View() const { return view_; }
  BrowserPage* Page() const { return page_; }
  int Index() const { return index_; }
  bool OnScreen() override;
  // One look of the renderer watch (QtBrowsers::Upkeep paces them).
  void LookAtRenderer();

 private:
  void Connect();
  void LoadFinished(bool ok);
  void LoadingChanged(const QWebEngineLoadingInfo& info);
  void EndLoad(const LoadOutcome& outcome);
  void Committed();
  void Lost();
  void WatchRenderer();
  void DiscardWhenHidden(int tries);
  void CopyDownload(class QWebEngineDownloadRequest* download);

  QtBrowsers& owner_;
  QPointer<FrontStage> stage_;  // goes with the window's client widget
  int index_;
  QPointer<QWebEngineView> view_;
  BrowserPage* page_ = nullptr;
  bool offline_ = false;
  int tabIndex_ = 0;
  std::string lastRequested_;
  // The top-level load in progress: whether its document has begun, and whether the
  // navigation filter refused it (the engine then reports a plain failure).
  bool loading_ = false;
  bool committed_ = false;
  bool refused_ = false;
  bool asked_ = false;  // the load is one Navigate asked for, not one the page began
  int loadSerial_ = 0;
  // The page is a saved copy: it runs no script, so nothing is asked of it.
  bool copy_ = false;
  // The page has left the screen to be discarded: it is not asked anything more.
  bool discarding_ = false;
  QString savingTo_;  // the copy the engine's next page save becomes
  bool watchingSaves_ = false;
  class RendererWatch* watch_ = nullptr;  // a child of the view
};

class QtBrowsers : public Browsers {
 public:
  explicit QtBrowsers(QtWindowSystem& windows);
  // The browsers of another run in the same process: they share the profile (cookies, the
  // disk cache) of profileOwner, which must outlive them, and its request fence, which
  // then asks this run's check beside the owner's.
  QtBrowsers(QtWindowSystem& windows, QtBrowsers& profileOwner);
  ~QtBrowsers() override;
  std::unique_ptr<BrowserControl> Create(ui::Window& host, int index) override;

  void Removed(QtBrowserControl& control);
  std::int64_t RendererResidentBytes() override;
  // A look of every control's renderer watch once its interval has passed.
  void Upkeep() override;
  QWebEngineProfile* Profile();
  const RunCheck& Check() const { return check_; }
  // Set before the first control: a profile in memory only, that neither reads nor writes
  // the program's cookies and cache (a check beside a running show, as a fresh screen).
  bool offTheRecord = false;
  const Scale& GetScale() const;

 private:
  FrontStage& StageOf(QWidget* host);

  QtWindowSystem& windows_;
  QtBrowsers* profileOwner_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  // This run's refusesRequest, for the fences of its pages and of the shared profile.
  RunCheck check_;
  std::vector<QtBrowserControl*> controls_;
  QElapsedTimer sinceLook_;
  // One stage for the views of each window, living as long as the window's client widget.
  std::map<QWidget*, QPointer<FrontStage>> stages_;
};

// Addresses as the engine loads them: a local path becomes a file URL ("\" taken as "/"),
// an address with a scheme is taken as it is, anything else as a user would type it.
QUrl UrlOfAddress(const std::string& address);
// A URL in the form the program compares addresses in: a local file as its path, any
// other URL as its full text.
std::string AddressOfUrl(const QUrl& url);

}  // namespace pav::platform::qt
