#pragma once
// A download for tests: records what it was asked for and reports what the test tells it.
#include <QByteArray>
#include <QUrl>

#include "platform/net/httpdownload.h"

namespace net {

class FakeHttpDownload : public HttpDownload {
  Q_OBJECT
 public:
  using HttpDownload::HttpDownload;

  bool start(const QUrl& url, const QString& targetFile) override;
  void abort() override;
  bool running() const override { return running_; }

  // While running: `bytes` more arrive (written to the target, progress reported).
  void receive(const QByteArray& bytes);
  // While running: done with what arrived so far.
  void finish();
  void fail(const QString& reason);

  QUrl url() const { return url_; }
  QString target() const { return target_; }
  int starts() const { return starts_; }
  int aborts() const { return aborts_; }

 private:
  QUrl url_;
  QString target_;
  QByteArray received_;
  bool running_ = false;
  int starts_ = 0;
  int aborts_ = 0;
};

}  // namespace net
