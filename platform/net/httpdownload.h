#pragma once
// A GET of one address into one file, with progress on the owner's thread: the download
// component of the online upgrade. The target is written as the bytes arrive and is readable
// by its owner only (a downloaded program must not be changed by anyone else before it has
// been checked); a download that fails or is aborted removes what it wrote.
//
// done(bytes) reports the size written; 0 counts as a failure for the callers, but the file
// (empty) is still there for them to remove. After done or error nothing more is reported, and
// abort() is a no-op; abort() while running reports nothing either.
//
// A size limit caps what a server can make the program write: the first byte past it ends the
// download as an error, and the file is removed. Nothing past the limit reaches the disk.
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace net {

class HttpDownload : public QObject {
  Q_OBJECT
 public:
  // What every request says it is.
  static constexpr char kUserAgent[] = "UtilMind HTTPGet";
  static constexpr qint64 kNoLimit = -1;

  using QObject::QObject;

  // Starts the download of `url` into `targetFile` (replaced). A download still running is
  // aborted first. False (and nothing reported) when the target cannot be created or the
  // address is not http or https.
  virtual bool start(const QUrl& url, const QString& targetFile) = 0;
  virtual void abort() = 0;
  virtual bool running() const = 0;

  // The most bytes the downloads started from now on may bring (kNoLimit: no cap).
  void setSizeLimit(qint64 bytes) { sizeLimit_ = bytes; }
  qint64 sizeLimit() const { return sizeLimit_; }

 signals:
  void progress(qint64 bytesRead);
  void done(qint64 bytes);
  void error(const QString& reason);

 private:
  qint64 sizeLimit_ = kNoLimit;
};

// The download over QNetworkAccessManager (no cache, every media type accepted), in the
// network module (platform/net/netmodule.h), which its first start() loads; without the
// module start() returns false.
std::unique_ptr<HttpDownload> createHttpDownload(QObject* parent = nullptr);

// Whether `url` is an address a download may fetch: http or https with a host.
inline bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

}  // namespace net
