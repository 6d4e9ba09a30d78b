#include "platform/qt/qt_fence.h"

#include <QCoreApplication>
#include <QMenu>
#include <QThread>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <atomic>

#include "platform/log.h"
#include "platform/qt/qt_browser.h"

namespace pav::platform::qt {

namespace {

// Navigations and anything the engine cannot name count as a way out of the page; what a
// page loads into itself (images, scripts, fetches, sockets) is a sub-resource.
bool IsSubresource(QWebEngineUrlRequestInfo::ResourceType type) {
  switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeUnknown:
      return false;
    default:
      return true;
  }
}

class RequestFence : public QWebEngineUrlRequestInterceptor {
 public:
  explicit RequestFence(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

  // Both on the fence's own thread, the user-interface thread.
  void SetCheck(RequestCheck check) {
    check_ = std::move(check);
    refuseAll_ = !check_;
  }
  void RefuseAll() {
    refuseAll_ = true;
    check_ = nullptr;
  }

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (Refuses(AddressOfUrl(info.requestUrl()), IsSubresource(info.resourceType())))
      info.block(true);
  }

 private:
  // The program lives on the user-interface thread; an engine that asks from another
  // thread waits for the answer there.
  bool Refuses(const std::string& address, bool subresource) {
    if (refuseAll_) return true;
    if (QThread::currentThread() == thread()) return refuseAll_ || check_(address, subresource);
    bool refused = true;
    QMetaObject::invokeMethod(
        this, [&] { refused = refuseAll_ || check_(address, subresource); },
        Qt::BlockingQueuedConnection);
    return refused;
  }

  RequestCheck check_;
  std::atomic<bool> refuseAll_{true};  // read on the engine's thread too
};

RequestFence* FenceOf(QWebEngineProfile& profile) {
  return profile.findChild<RequestFence*>(QString(), Qt::FindDirectChildrenOnly);
}

void RefuseDownload(QWebEngineDownloadRequest* download) {
  if (download->isSavePageDownload()) return;  // the program's own copy of a page
  Log(LogLevel::Info, "download refused", AddressOfUrl(download->url()));
  download->cancel();
}

}  // namespace

void FenceProfile(QWebEngineProfile& profile, RequestCheck check) {
  RequestFence* fence = FenceOf(profile);
  if (!fence) {
    fence = new RequestFence(&profile);
    profile.setUrlRequestInterceptor(fence);
    QObject::connect(&profile, &QWebEngineProfile::downloadRequested, &profile, RefuseDownload);
  }
  fence->SetCheck(std::move(check));
}

void RefuseEveryRequest(QWebEngineProfile& profile) {
  if (RequestFence* fence = FenceOf(profile)) fence->RefuseAll();
}

void FenceContextMenu(QWebEngineView& view, BrowserPage& page) {
  view.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&view, &QWidget::customContextMenuRequested, &view, [&view, &page](QPoint at) {
    if (page.silent) return;
    auto* menu = new QMenu(&view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload})
      menu->addAction(page.action(action));
    const QWebEngineContextMenuRequest* request = view.lastContextMenuRequest();
    if (request && !request->linkUrl().isEmpty())
      menu->addAction(page.action(QWebEnginePage::CopyLinkToClipboard));
    menu->popup(view.mapToGlobal(at));
  });
}

}  // namespace pav::platform::qt
