#pragma once
// The download over QNetworkAccessManager (no cache, every media type accepted): the network
// module's half of HttpDownload.
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include "platform/net/netmodule.h"

class QNetworkAccessManager;

namespace net {

class QtHttpDownload : public QObject, public HttpTransfer {
 public:
  explicit QtHttpDownload(HttpTransferEvents& events);
  ~QtHttpDownload() override;

  bool Start(const QUrl& url, const QString& targetFile, qint64 sizeLimit) override;
  void Abort() override;
  bool Running() const override { return reply_ != nullptr; }

 private:
  void readSome();
  void finished();
  // Ends the transfer: the reply goes, the file is closed (and removed unless `keep`).
  void stop(bool keep);

  HttpTransferEvents& events_;
  QNetworkAccessManager* manager_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QFile file_;
  qint64 written_ = 0;
  qint64 sizeLimit_ = -1;
  bool writeFailed_ = false;
};

class QtHttpTransfers final : public HttpTransfers {
 public:
  HttpTransfer* NewTransfer(HttpTransferEvents& events) override;
};

}  // namespace net
