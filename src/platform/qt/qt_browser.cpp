#include "platform/qt/qt_browser.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <set>

#include "platform/log.h"
#include "platform/qt/front_stage.h"
#include "platform/qt/qt_fence.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/renderer_watch.h"
#include "platform/web_address.h"

namespace pav::platform::qt {

namespace {

// The engine reports some progress as soon as a load starts; more only comes with an
// answer from the server.
constexpr int kProgressBeforeAnswer = 10;

// True for a document with nothing in it, as an empty answer makes one.
constexpr const char* kEmptyDocumentCheck = R"((function () {
  var d = document.documentElement;
  if (!d) return true;
  var b = document.body;
  return d.attributes.length === 0 && (!document.head || document.head.childNodes.length === 0) &&
         (!b || (b.attributes.length === 0 && b.childNodes.length === 0));
})())";

// Pages of the web and local files can arrive empty by fault; "about:" and "data:" pages
// are what they say.
bool MayBeEmpty(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == "http" || scheme == "https" || scheme == "file";
}

LoadOutcome FailureOf(const QWebEngineLoadingInfo& info, bool refused) {
  if (refused) return {LoadFailure::Refused, 0};
  switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
      return {LoadFailure::HttpStatus, info.errorCode()};
    case QWebEngineLoadingInfo::CertificateErrorDomain:
      return {LoadFailure::Certificate, 0};
    default:
      return {LoadFailure::Network, 0};
  }
}

// The window a page's dialog belongs to: the one showing the page.
QWidget* DialogParent(QWebEnginePage* page) {
  QWidget* view = QWebEngineView::forPage(page);
  return view ? view->window() : QApplication::activeWindow();
}

QString CacheFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.cache";
  return base + "/pavorel";
}

// The process's profile, persistent or in memory, made on first use and never deleted here.
// Deleting a profile takes its request interceptor away before its network goes, and the
// requests that pages still loading send meanwhile reach the network unasked. The engine's
// own shutdown, at the application's end, ends the profile with its fence in place.
QWebEngineProfile* EngineProfile(bool inMemory) {
  static QPointer<QWebEngineProfile> profiles[2];
  QPointer<QWebEngineProfile>& profile = profiles[inMemory ? 1 : 0];
  if (profile) return profile;
  if (inMemory) {
    profile = new QWebEngineProfile(qApp);
  } else {
    // One persistent profile for the three views: cookies and the disk cache survive a run.
    profile = new QWebEngineProfile("pavorel", qApp);
    QString folder = CacheFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    profile->setCachePath(folder + "/cache");
    profile->setPersistentStoragePath(folder + "/storage");
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  }
  // Local help pages link to each other by file name and may load pages of the web.
  profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  profile->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
  return profile;
}

}  // namespace

QUrl UrlOfAddress(const std::string& address) {
  QString text = ToQ(address).trimmed();
  if (text.startsWith('/')) return QUrl::fromLocalFile(QString(text).replace('\\', '/'));
  // The engine reads "\" as "/" before a web address's query, as the filter does.
  if (HasWebScheme(address)) {
    for (qsizetype i = 0; i < text.size() && text[i] != '?' && text[i] != '#'; ++i)
      if (text[i] == '\\') text[i] = '/';
  }
  QUrl url(text, QUrl::StrictMode);
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromUserInput(text);
}

std::string AddressOfUrl(const QUrl& url) {
  if (url.isLocalFile()) return FromQ(url.toLocalFile());
  return FromQ(url.toString(QUrl::FullyEncoded));
}

// ---- BrowserPage ------------------------------------------------------------------------

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  // An empty view shows the show's black, not the engine's white, until its first document
  // has loaded; from then on a page without a background of its own is white, as anywhere.
  setBackgroundColor(Qt::black);
  connect(this, &QWebEnginePage::loadFinished, this, [this] { setBackgroundColor(Qt::white); });
  connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
    // Playing, nobody may be asked; browsing, the user decides as in any browser.
    if (silent) {
      error.rejectCertificate();
      return;
    }
    error.defer();
    auto answer =
        QMessageBox::warning(DialogParent(this), "Certificate error",
                             error.description() + "\n\nContinue to " + error.url().host() + "?",
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
      error.acceptCertificate();
    else
      error.rejectCertificate();
  });
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [this](const QUrl& url, QAuthenticator* auth) {
            bool ok = false;
            if (!silent) {
              QString user = QInputDialog::getText(DialogParent(this), "Log in",
                                                   "User name for " + url.host() + ":",
                                                   QLineEdit::Normal, QString(), &ok);
              if (ok) {
                QString password = QInputDialog::getText(
                    DialogParent(this), "Log in", "Password:", QLineEdit::Password, QString(), &ok);
                if (ok) {
                  auth->setUser(user);
                  auth->setPassword(password);
                  return;
                }
              }
            }
            *auth = QAuthenticator();  // refused: the page reports the failed login itself
          });
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  return !onNavigationRequest || onNavigationRequest(url, isMainFrame);
}

void BrowserPage::javaScriptAlert(const QUrl& origin, const QString& text) {
  if (!silent) QWebEnginePage::javaScriptAlert(origin, text);
}

bool BrowserPage::javaScriptConfirm(const QUrl& origin, const QString& text) {
  return silent ? false : QWebEnginePage::javaScriptConfirm(origin, text);
}

bool BrowserPage::javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value,
                                   QString* result) {
  return silent ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType) {
  // A kiosk opens no further windows; the page on show stays.
  return nullptr;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                           const QString& message, int line,
                                           const QString& source) {
  if (onConsoleMessage && onConsoleMessage(message)) return;
  QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

// ---- QtBrowserControl -------------------------------------------------------------------

QtBrowserControl::QtBrowserControl(QtBrowsers& owner, FrontStage& stage, QWidget* host, int index,
                                   QWebEngineProfile* profile)
    : owner_(owner), stage_(&stage), index_(index) {
  view_ = new QWebEngineView(host);
  page_ = new BrowserPage(profile, view_);
  FencePage(*page_, owner.Check());
  view_->setPage(page_);
  FenceContextMenu(*view_, *page_);
  view_->hide();
  Connect();
  WatchRenderer();
  stage_->Add(*this);
}

void QtBrowserControl::WatchRenderer() {
  watch_ = new RendererWatch(*page_, view_);
  // Pages that run no script ("about:" pages) have nothing to answer with.
  watch_->isLive = [this] {
    return (page_->isVisible() || loading_) && !copy_ && !discarding_ &&
           page_->url().scheme() != "about";
  };
  watch_->isHidden = [this] { return !page_->isVisible(); };
  watch_->onHung = [this] {
    loading_ = false;
    if (onLoadEnded) onLoadEnded(LoadOutcome{LoadFailure::Unresponsive, 0});
  };
  // Found while the engine asks this view for its next page: told once that call returned.
  watch_->onLeftHung = [this](const std::string& address) {
    QTimer::singleShot(0, view_, [this, address] {
      if (onPageHung) onPageHung(address);
    });
  };
  watch_->onOverMemory = [this](std::int64_t resident) {
    Log(LogLevel::Notice, "renderer over its memory ceiling",
        "view " + std::to_string(index_) + " held " + std::to_string(resident >> 20) +
            " MiB; replaced, its page loads again");
  };
}

void QtBrowserControl::LookAtRenderer() {
  if (watch_ && view_) watch_->Look();
}

QtBrowserControl::~QtBrowserControl() {
  owner_.Removed(*this);
  if (stage_) stage_->Remove(*this);
  delete view_.data();
}

void QtBrowserControl::Connect() {
  page_->onNavigationRequest = [this](const QUrl& url, bool isMainFrame) {
    bool cancel = false;
    if (onBeforeNavigate)
      onBeforeNavigate(Dispatch{index_, isMainFrame}, AddressOfUrl(url), cancel);
    if (cancel && isMainFrame) {
      refused_ = true;
      // Refused while another load goes on, the engine reports nothing: that load goes on.
      // The request still ends here, once the refusal has returned.
      if (loading_ && !committed_) {
        const int serial = loadSerial_;
        QTimer::singleShot(0, view_, [this, serial] {
          if (serial == loadSerial_ && refused_) EndLoad(LoadOutcome{LoadFailure::Refused, 0});
        });
      }
    }
    return !cancel;
  };
  page_->onConsoleMessage = [this](const QString& message) {
    return stage_ && stage_->ConsoleMessage(*this, message);
  };
  QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] {
    if (stage_) stage_->LoadStarted(*this);
  });
  QObject::connect(page_, &QWebEnginePage::loadFinished, view_,
                   [this](bool ok) { LoadFinished(ok); });
  QObject::connect(page_, &QWebEnginePage::loadingChanged, view_,
                   [this](const QWebEngineLoadingInfo& info) { LoadingChanged(info); });
  // There is no signal for the document beginning: its address taking effect, or the
  // progress the engine reports once an answer arrives, tells it.
  // The address of a load the program asked for is shown before any answer (at once, or
  // for a page brought back from discarded a moment later): only its progress tells.
  QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this](const QUrl&) {
    if (!asked_) Committed();
  });
  QObject::connect(page_, &QWebEnginePage::loadProgress, view_, [this](int progress) {
    if (progress > kProgressBeforeAnswer) Committed();
  });
  QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                   [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                     if (stage_) stage_->RendererLost(*this);
                     if (status != QWebEnginePage::NormalTerminationStatus) Lost();
                   });
}

void QtBrowserControl::LoadFinished(bool ok) {
  if (stage_) stage_->LoadFinished(*this);
  // A refused request reports no loading information of its own, only this failure.
  if (!ok && refused_) EndLoad(LoadOutcome{LoadFailure::Refused, 0});
}

void QtBrowserControl::Committed() {
  if (!loading_ || committed_) return;
  committed_ = true;
  if (onLoadCommitted) onLoadCommitted();
}

void QtBrowserControl::LoadingChanged(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      // A load the page starts itself (a link, a script) is a load of its own.
      loading_ = true;
      return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      loading_ = false;
      return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      EndLoad(FailureOf(info, refused_));
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      break;
  }
  if (copy_ || !MayBeEmpty(info.url())) {
    EndLoad(LoadOutcome{});
    return;
  }
  // An empty answer loads as a document like any other: only its content tells.
  const int serial = loadSerial_;
  QPointer<QWebEngineView> view = view_;
  page_->runJavaScript(
      kEmptyDocumentCheck, QWebEngineScript::ApplicationWorld,
      [this, view, serial](const QVariant& empty) {
        if (!view || serial != loadSerial_) return;
        EndLoad(empty.toBool() ? LoadOutcome{LoadFailure::Empty, 0} : LoadOutcome{});
      });
}

void QtBrowserControl::EndLoad(const LoadOutcome& outcome) {
  if (!loading_) return;
  loading_ = false;
  committed_ = false;
  refused_ = false;
  asked_ = false;
  // Only a load that went through reports the document complete: a refused request, a
  // stopped load and a failed one never count.
  if (outcome.Loaded() && onDocumentComplete)
    onDocumentComplete(OwnDispatch(), AddressOfUrl(page_->url()));
  if (onLoadEnded) onLoadEnded(outcome);
}

void QtBrowserControl::Lost() {
  // The page is gone with its renderer; it is requested again once the signal has returned,
  // so that an unattended screen never stays blank.
  QTimer::singleShot(0, view_, [this] {
    if (onPageLost) {
      onPageLost();
    } else if (!lastRequested_.empty()) {
      Navigate(lastRequested_);
    }
  });
}

void QtBrowserControl::Navigate(const std::string& address) {
  if (watch_) watch_->NewDocument(address);
  lastRequested_ = address;
  copy_ = false;
  discarding_ = false;
  // A frozen page comes back to life before its next document. A discarded one is left to
  // the load: made active first, it would load its old document again, whose progress
  // would pass for an answer to this load.
  if (page_->lifecycleState() == QWebEnginePage::LifecycleState::Frozen)
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
  ++loadSerial_;
  loading_ = true;
  committed_ = false;
  refused_ = false;
  asked_ = true;
  page_->load(UrlOfAddress(address));
}

bool QtBrowserControl::OnScreen() {
  // A view is raised only once its page has painted.
  return stage_ && stage_->Front() == this && View()->isVisible();
}

void QtBrowserControl::Stop() {
  page_->triggerAction(QWebEnginePage::Stop);
}
void QtBrowserControl::GoBack() {
  page_->triggerAction(QWebEnginePage::Back);
}
void QtBrowserControl::GoForward() {
  page_->triggerAction(QWebEnginePage::Forward);
}
void QtBrowserControl::Refresh() {
  page_->triggerAction(QWebEnginePage::Reload);
}

std::string QtBrowserControl::LocationURL() {
  return AddressOfUrl(page_->url());
}

void QtBrowserControl::SetVisible(bool visible) {
  view_->setVisible(visible);
}
bool QtBrowserControl::Visible() {
  return view_->isVisibleTo(view_->parentWidget());
}

void QtBrowserControl::BringToFront() {
  if (stage_) stage_->Want(*this);
}

bool QtBrowserControl::SetFocus() {
  if (!view_->isVisible()) return false;
  view_->setFocus(Qt::OtherFocusReason);
  return true;
}

void QtBrowserControl::Move(int left, int top, int width, int height) {
  const Scale& s = owner_.GetScale();
  view_->setGeometry(s.X(left), s.Y(top), std::max(0, s.X(width)), std::max(0, s.Y(height)));
}

// ---- QtBrowsers -------------------------------------------------------------------------

namespace {

RunCheck CheckOf(Browsers& browsers) {
  return std::make_shared<const RequestCheck>(
      [&browsers](const std::string& address, bool subresource) {
        return browsers.refusesRequest && browsers.refusesRequest(address, subresource);
      });
}

}  // namespace

QtBrowsers::QtBrowsers(QtWindowSystem& windows) : windows_(windows), check_(CheckOf(*this)) {}

QtBrowsers::QtBrowsers(QtWindowSystem& windows, QtBrowsers& profileOwner)
    : windows_(windows), profileOwner_(&profileOwner), check_(CheckOf(*this)) {}

QtBrowsers::~QtBrowsers() {
  // Pages that outlive this may still be loading, and the check below is gone with it.
  if (profile_ && !profileOwner_) RefuseEveryRequest(*profile_);
}

const Scale& QtBrowsers::GetScale() const {
  return windows_.GetScale();
}

QWebEngineProfile* QtBrowsers::Profile() {
  if (profile_) return profile_;
  // Two profiles of one storage in a process would fight over its files.
  profile_ = profileOwner_ ? profileOwner_->Profile() : EngineProfile(offTheRecord);
  FenceProfile(*profile_, check_);
  return profile_;
}

std::unique_ptr<BrowserControl> QtBrowsers::Create(ui::Window& host, int index) {
  WindowWidget* w = windows_.WidgetOf(host);
  if (!w) return nullptr;
  auto control = std::make_unique<QtBrowserControl>(*this, StageOf(w->Client()), w->Client(), index,
                                                    Profile());
  controls_.push_back(control.get());
  return control;
}

FrontStage& QtBrowsers::StageOf(QWidget* host) {
  QPointer<FrontStage>& stage = stages_[host];
  if (!stage) stage = new FrontStage(host);
  return *stage;
}

std::int64_t QtBrowsers::RendererResidentBytes() {
  // Views of one site share a renderer: each process counts once.
  std::set<qint64> pids;
  for (QtBrowserControl* control : controls_) {
    const qint64 pid = control->Page() ? control->Page()->renderProcessPid() : 0;
    if (pid > 0) pids.insert(pid);
  }
  std::int64_t total = 0;
  for (qint64 pid : pids) total += RendererWatch::ResidentBytes(pid);
  return total;
}

void QtBrowsers::Upkeep() {
  // The main tick comes every 200 ms: the look falls on every fifteenth, and a tick a little
  // early does not put it off by a whole tick.
  constexpr qint64 kEarlyMs = 100;
  if (sinceLook_.isValid() && sinceLook_.elapsed() < RendererWatch::kPingIntervalMs - kEarlyMs)
    return;
  sinceLook_.start();
  // A look may end a load, and what the program does then may remove a control.
  const std::vector<QtBrowserControl*> controls = controls_;
  for (QtBrowserControl* control : controls) {
    if (std::find(controls_.begin(), controls_.end(), control) != controls_.end())
      control->LookAtRenderer();
  }
}

void QtBrowsers::Removed(QtBrowserControl& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
}

}  // namespace pav::platform::qt
