// What the browser control keeps and gives up beside its loads: saved copies of a page (one
// MHTML file by the engine's own page save, written to a ".part" file beside the copy and
// renamed over it once complete, so a copy on disk is always whole; the fence lets these
// saves through, qt_fence.h) and the memory a page may hold.

#include <malloc.h>

#include <QCoreApplication>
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
constexpr int kRecycleTries = 5;
// Long enough for the engine to have let go of a discarded page's surfaces.
constexpr int kGiveBackDelayMs = 2000;

// A discarded page's drawing surfaces are full-screen buffers, freed in the middle of the
// heap once the engine lets go of them; the allocator keeps such memory for itself unless
// asked to give it back. One request covers the discards of a few seconds.
void GiveBackFreedMemory() {
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(kGiveBackDelayMs, QCoreApplication::instance(), [] {
    pending = false;
    malloc_trim(0);
  });
}
}  // namespace

void QtBrowserControl::SetMemoryCeiling(std::int64_t bytes) {
  if (watch_) watch_->SetMemoryCeiling(bytes > 0 ? bytes : RendererWatch::DefaultCeiling());
}

bool QtBrowserControl::Recycle() {
  // A ping still out goes with a discarded page: a renderer hung by a script would never be
  // found. Such a page stays until the watch has judged it.
  if (watch_ && !watch_->Answered()) return false;
  // From here the page is asked nothing more, so no ping goes out before it is discarded.
  discarding_ = true;
  DiscardWhenHidden(kRecycleTries);
  return true;
}

bool QtBrowserControl::DiscardIfUnused() {
  if (!lastRequested_.empty() || loading_ || page_->isVisible() || (watch_ && !watch_->Answered()))
    return false;
  if (page_->lifecycleState() != QWebEnginePage::LifecycleState::Discarded) {
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    GiveBackFreedMemory();
  }
  return true;
}

void QtBrowserControl::DiscardWhenHidden(int tries) {
  // A discarded page gives up its document, its drawing surfaces in this process and its
  // share of the renderer; a page still on screen (the switch settles for a moment) is
  // discarded once it is hidden. A page that loads meanwhile has been given a new document.
  if (!discarding_ || loading_) return;
  if (!page_->isVisible()) {
    // A renderer grown past its ceiling is replaced and told as the watch would have, not
    // let go unseen with its page.
    if (watch_) watch_->CheckMemory();
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    GiveBackFreedMemory();
    return;
  }
  if (tries > 1)
    QTimer::singleShot(kRecycleRetryMs, view_, [this, tries] { DiscardWhenHidden(tries - 1); });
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
