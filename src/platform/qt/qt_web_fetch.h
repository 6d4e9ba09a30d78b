#pragma once
// Files from web servers on QNetworkAccessManager: HTTPS checked against the system's
// certificate store, a cap on the body (the transfer stops once passed), one timer for
// the whole transfer (a server that drips a byte a second cannot hold it), a limit on
// redirects, and no redirect from https to plain http unless the request allows it.

#include <QNetworkAccessManager>

#include "platform/platform.h"

namespace pav::platform::qt {

class QtWebFetch : public WebFetch {
 public:
  void Get(const WebRequest& request, std::function<void(const WebResponse&)> done) override;

 private:
  QNetworkAccessManager manager_;
};

}  // namespace pav::platform::qt
