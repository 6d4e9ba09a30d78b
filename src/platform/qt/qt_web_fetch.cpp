#include "platform/qt/qt_web_fetch.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace pav::platform::qt {

namespace {

// What one transfer has learnt besides what the reply says.
struct Transfer {
  WebRequest request;
  std::function<void(const WebResponse&)> done;
  Bytes body;
  WebFailure stoppedFor = WebFailure::None;
  std::string stopDetail;
  bool answered = false;
  QList<QUrl> visited;  // the addresses redirected to so far
};

WebFailure FailureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
      return WebFailure::Certificate;
    case QNetworkReply::TooManyRedirectsError:
      return WebFailure::Redirects;
    case QNetworkReply::InsecureRedirectError:
      return WebFailure::Insecure;
    case QNetworkReply::TimeoutError:
      return WebFailure::TimedOut;
    default:
      return WebFailure::Network;
  }
}

std::string Header(QNetworkReply* reply, const char* name) {
  return reply->rawHeader(name).toStdString();
}

void Stop(QNetworkReply* reply, Transfer& t, WebFailure why, const std::string& detail) {
  if (t.stoppedFor != WebFailure::None) return;
  t.stoppedFor = why;
  t.stopDetail = detail;
  reply->abort();
}

void Finish(QNetworkReply* reply, Transfer& t) {
  if (t.answered) return;
  t.answered = true;
  WebResponse response;
  response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.etag = Header(reply, "ETag");
  response.lastModified = Header(reply, "Last-Modified");
  response.contentType = Header(reply, "Content-Type");
  if (t.stoppedFor != WebFailure::None) {
    response.failure = t.stoppedFor;
    response.detail = t.stopDetail;
  } else if (reply->error() != QNetworkReply::NoError &&
             // An answer of 400 or more is the server's own: its status says what it is. A
             // lower one with an error was cut short or redirected wrongly.
             (response.status == 0 || response.status < 400)) {
    response.failure = FailureOf(reply->error());
    response.detail = reply->errorString().toStdString();
  } else if (response.status >= 300 && response.status < 400 && response.status != 304) {
    // A redirect the transfer did not follow (one back to where it has been).
    response.failure = WebFailure::Redirects;
    response.detail =
        "HTTP " + std::to_string(response.status) + " to " + Header(reply, "Location");
  } else {
    response.body = std::move(t.body);
  }
  auto done = std::move(t.done);
  reply->deleteLater();
  done(response);
}

}  // namespace

void QtWebFetch::Get(const WebRequest& request, std::function<void(const WebResponse&)> done) {
  QNetworkRequest q{QUrl(QString::fromStdString(request.address))};
  // The program decides on every redirect: a count, and no step down to plain http.
  q.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                 QNetworkRequest::UserVerifiedRedirectPolicy);
  q.setMaximumRedirectsAllowed(request.maxRedirects);
  q.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (!request.ifNoneMatch.empty())
    q.setRawHeader("If-None-Match", QByteArray::fromStdString(request.ifNoneMatch));
  if (!request.ifModifiedSince.empty())
    q.setRawHeader("If-Modified-Since", QByteArray::fromStdString(request.ifModifiedSince));
  QNetworkReply* reply = manager_.get(q);
  auto transfer = std::make_shared<Transfer>();
  transfer->request = request;
  transfer->done = std::move(done);
  Transfer* t = transfer.get();

  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, t](const QUrl& to) {
    if (t->visited.contains(to) || to == reply->request().url()) {
      Stop(reply, *t, WebFailure::Redirects, "a redirect loop at " + to.toString().toStdString());
      return;
    }
    t->visited.append(to);
    if (to.scheme() == "http" && !t->request.allowPlainHttp) {
      Stop(reply, *t, WebFailure::Insecure,
           "redirected to plain http: " + to.toString().toStdString());
      return;
    }
    Q_EMIT reply->redirectAllowed();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, t] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > t->request.maxBytes)
      Stop(reply, *t, WebFailure::TooLarge,
           "announced " + std::to_string(length.toLongLong()) + " bytes");
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, t] {
    const QByteArray chunk = reply->readAll();
    if (static_cast<std::int64_t>(t->body.size()) + chunk.size() > t->request.maxBytes) {
      Stop(reply, *t, WebFailure::TooLarge,
           "more than " + std::to_string(t->request.maxBytes) + " bytes");
      return;
    }
    t->body.insert(t->body.end(), chunk.begin(), chunk.end());
  });
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [reply, t] {
    Stop(reply, *t, WebFailure::TimedOut,
         "no whole answer within " + std::to_string(t->request.timeoutMs / 1000) + " s");
  });
  timer->start(request.timeoutMs);
  // The transfer's state lives as long as the reply's last handler.
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply, transfer] { Finish(reply, *transfer); });
}

}  // namespace pav::platform::qt
