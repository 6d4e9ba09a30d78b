// The browser control's saved copies: a page is saved as one MHTML file by the engine, into
// a ".part" file beside the copy, and renamed over the copy once complete, so a copy on
// disk is always whole. The fence lets these saves through (qt_fence.h).

#include <QFile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <cstdio>

#include "platform/qt/qt_browser.h"

namespace pav::platform::qt {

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
