// What the browser control keeps and gives up beside its loads: saved copies of a page (one
// MHTML file by the engine's own page save, written to a ".part" file beside the copy and
// renamed over it once complete, so a copy on disk is always whole; the fence lets these
// saves through, qt_fence.h) and the memory a page may hold.

#include <QFile>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <cstdio>

#include "platform/qt/qt_browser.h"
#include "platform/qt/renderer_watch.h"

namespace pav::platform::qt {

namespace {
// Longer than the front stage takes to hide a view that left the screen.
constexpr int kRecycleRetryMs = 1000;
}  // namespace

void QtBrowserControl::SetMemoryCeiling(std::int64_t bytes) {
  if (watch_) watch_->SetMemoryCeiling(bytes > 0 ? bytes : RendererWatch::DefaultCeiling());
}

void QtBrowserControl::Recycle() {
  // A discarded page gives up its document and its share of the renderer; a page still on
  // screen (the switch settles for a moment) is discarded once it is hidden.
  QPointer<QWebEngineView> view = view_;
  const auto discard = [this, view] {
    if (!view || page_->isVisible() || loading_) return false;
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    return true;
  };
  if (discard()) return;
  QTimer::singleShot(kRecycleRetryMs, view_, [discard] { discard(); });
}

void QtBrowserControl::ShowCopy(const std::string& path) {
  Navigate(path);
  copy_ = true;
}

void QtBrowserControl::SaveCopy(const std::string& path) {
  if (!watchingSaves_) {
    watchingSaves_ = true;
    QObject::connect(page_->profile(), &QWebEngineProfile::downloadRequested, view_,
                     [this](QWebEngineDownloadRequest* download) { CopyDownload(download); });
  }
  savingTo_ = ToQ(path);
  const QString part = savingTo_ + ".part";
  QFile::remove(part);
  page_->save(part, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
}

void QtBrowserControl::CopyDownload(QWebEngineDownloadRequest* download) {
  if (!download->isSavePageDownload() || download->page() != page_ || savingTo_.isEmpty()) return;
  const QString target = savingTo_;
  savingTo_.clear();
  QObject::connect(
      download, &QWebEngineDownloadRequest::isFinishedChanged, view_, [this, download, target] {
        if (!download->isFinished()) return;
        const QString part = download->downloadDirectory() + "/" + download->downloadFileName();
        bool saved = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        // rename replaces the old copy in one step; QFile::rename would not.
        if (saved)
          saved = std::rename(QFile::encodeName(part).constData(),
                              QFile::encodeName(target).constData()) == 0;
        if (!saved) QFile::remove(part);
        if (onCopySaved) onCopySaved(saved);
      });
}

}  // namespace pav::platform::qt
