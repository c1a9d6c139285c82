#pragma once
// HttpDownload over QNetworkAccessManager.
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

#include "platform/net/httpdownload.h"

class QNetworkAccessManager;

namespace net {

class QtHttpDownload : public HttpDownload {
  Q_OBJECT
 public:
  explicit QtHttpDownload(QObject* parent = nullptr);
  ~QtHttpDownload() override;

  bool start(const QUrl& url, const QString& targetFile) override;
  void abort() override;
  bool running() const override { return reply_ != nullptr; }

 private:
  void readSome();
  void finished();
  // Ends the transfer: the reply goes, the file is closed (and removed unless `keep`).
  void stop(bool keep);

  QNetworkAccessManager* manager_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QFile file_;
  qint64 written_ = 0;
  bool writeFailed_ = false;
};

}  // namespace net
