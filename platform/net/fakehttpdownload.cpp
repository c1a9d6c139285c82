/*
 * Stands in for a download in tests. Start and abort only update counters and state. Receive
 * collects bytes in memory against the size limit, and finish writes them to the target in one go
 * with owner-only permissions.
 */
#include "platform/net/fakehttpdownload.h"

#include <QFile>

namespace net {

bool FakeHttpDownload::start(const QUrl& url, const QString& targetFile) {
  if (running_) abort();
  if (!isWebAddress(url)) return false;
  url_ = url;
  target_ = targetFile;
  received_.clear();
  running_ = true;
  ++starts_;
  return true;
}

void FakeHttpDownload::abort() {
  if (!running_) return;
  running_ = false;
  ++aborts_;
  QFile::remove(target_);
}

void FakeHttpDownload::receive(const QByteArray& bytes) {
  if (!running_) return;
  // The check compares against the remaining room rather than adding sizes: with a limit of 10 and
  // 8 bytes received, 3 more bytes fail.
  if (sizeLimit() >= 0 && bytes.size() > sizeLimit() - received_.size()) {
    fail(QStringLiteral("more than %1 bytes").arg(sizeLimit()));
    return;
  }
  received_ += bytes;
  emit progress(received_.size());
}

void FakeHttpDownload::finish() {
  if (!running_) return;
  running_ = false;
  QFile f(target_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(received_) != received_.size()) {
    emit error(QStringLiteral("cannot write"));
    return;
  }
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  emit done(received_.size());
}

void FakeHttpDownload::fail(const QString& reason) {
  if (!running_) return;
  running_ = false;
  QFile::remove(target_);
  emit error(reason);
}

}  // namespace net
