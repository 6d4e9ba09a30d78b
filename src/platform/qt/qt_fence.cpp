#include "platform/qt/qt_fence.h"

#include <QCoreApplication>
#include <QMenu>
#include <QThread>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <vector>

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
  void AddCheck(const RunCheck& check) {
    checks_.emplace_back(check);
    refuseAll_ = false;
  }
  void RefuseAll() {
    refuseAll_ = true;
    checks_.clear();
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
    if (QThread::currentThread() == thread()) return RefusedByAll(address, subresource);
    bool refused = true;
    QMetaObject::invokeMethod(
        this, [&] { refused = RefusedByAll(address, subresource); }, Qt::BlockingQueuedConnection);
    return refused;
  }

  // Refused unless a live check allows it; the checks of ended runs drop out.
  bool RefusedByAll(const std::string& address, bool subresource) {
    if (refuseAll_) return true;
    checks_.erase(
        std::remove_if(checks_.begin(), checks_.end(),
                       [](const std::weak_ptr<const RequestCheck>& c) { return c.expired(); }),
        checks_.end());
    for (const auto& weak : checks_) {
      const RunCheck check = weak.lock();
      if (check && *check && !(*check)(address, subresource)) return false;
    }
    return true;
  }

  std::vector<std::weak_ptr<const RequestCheck>> checks_;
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

void FenceProfile(QWebEngineProfile& profile, const RunCheck& check) {
  RequestFence* fence = FenceOf(profile);
  if (!fence) {
    fence = new RequestFence(&profile);
    profile.setUrlRequestInterceptor(fence);
    QObject::connect(&profile, &QWebEngineProfile::downloadRequested, &profile, RefuseDownload);
  }
  fence->AddCheck(check);
}

void RefuseEveryRequest(QWebEngineProfile& profile) {
  if (RequestFence* fence = FenceOf(profile)) fence->RefuseAll();
}

void FencePage(QWebEnginePage& page, const RunCheck& check) {
  // The page keeps no hold on its interceptor: as its child, the fence lasts as long as it.
  auto* fence = new RequestFence(&page);
  fence->AddCheck(check);
  page.setUrlRequestInterceptor(fence);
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
