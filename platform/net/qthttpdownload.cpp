#include "platform/net/qthttpdownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/net/httpdownload.h"

namespace net {

namespace {

constexpr int kStallLimitMs = 60000;  // a server that sends nothing for this long has failed

}  // namespace

QtHttpDownload::QtHttpDownload(HttpTransferEvents& events) : events_(events) {}

QtHttpDownload::~QtHttpDownload() {
  if (reply_) stop(false);
}

bool QtHttpDownload::Start(const QUrl& url, const QString& targetFile, qint64 sizeLimit) {
  if (reply_) stop(false);
  if (!isWebAddress(url)) return false;
  file_.setFileName(targetFile);
  QFile::remove(targetFile);
  // Owner-only from its creation: nobody else gets a moment to open it.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return false;
  written_ = 0;
  sizeLimit_ = sizeLimit;
  writeFailed_ = false;
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(HttpDownload::kUserAgent));
  request.setRawHeader("Accept", "*/*");
  request.setRawHeader("Cache-Control", "no-cache");
  request.setRawHeader("Pragma", "no-cache");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Redirects stay on http or https, never from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // Made at the first download, not with the object: most downloads' objects never download
  // anything.
  if (!manager_) {
    manager_ = new QNetworkAccessManager(this);
    manager_->setTransferTimeout(kStallLimitMs);
  }
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::readyRead, this, &QtHttpDownload::readSome);
  connect(reply_, &QNetworkReply::finished, this, &QtHttpDownload::finished);
  return true;
}

void QtHttpDownload::Abort() {
  if (reply_) stop(false);
}

void QtHttpDownload::readSome() {
  if (!reply_) return;
  // Only the body of a successful answer is the file; an error page is not.
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 0 && (status < 200 || status >= 300)) return;
  const QByteArray bytes = reply_->readAll();
  if (bytes.isEmpty()) return;
  if (sizeLimit_ >= 0 && bytes.size() > sizeLimit_ - written_) {
    // More than the caller can use: not one byte of it is written, and the part goes.
    stop(false);
    events_.TransferError(QStringLiteral("more than %1 bytes").arg(sizeLimit_));
    return;
  }
  if (!writeFailed_ && file_.write(bytes) != bytes.size()) writeFailed_ = true;
  written_ += bytes.size();
  events_.TransferProgress(written_);
}

void QtHttpDownload::finished() {
  if (!reply_) return;
  readSome();
  if (!reply_) return;  // ended by its size limit
  const QNetworkReply::NetworkError code = reply_->error();
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QString reason;
  if (code != QNetworkReply::NoError)
    reason = reply_->errorString();
  else if (status < 200 || status >= 300)
    reason = QStringLiteral("HTTP status %1").arg(status);
  else if (writeFailed_ || !file_.flush())
    reason = QStringLiteral("cannot write %1: %2").arg(file_.fileName(), file_.errorString());
  const qint64 bytes = written_;
  stop(reason.isEmpty());
  if (reason.isEmpty())
    events_.TransferDone(bytes);
  else
    events_.TransferError(reason);
}

void QtHttpDownload::stop(bool keep) {
  QNetworkReply* reply = reply_.data();
  reply_ = nullptr;
  if (reply) {
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  file_.close();
  if (!keep) file_.remove();
}

HttpTransfer* QtHttpTransfers::NewTransfer(HttpTransferEvents& events) {
  return new QtHttpDownload(events);
}

}  // namespace net
