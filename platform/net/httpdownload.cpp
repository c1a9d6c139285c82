#include "platform/net/httpdownload.h"

#include "platform/net/qthttpdownload.h"

namespace net {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

std::unique_ptr<HttpDownload> createHttpDownload(QObject* parent) {
  return std::make_unique<QtHttpDownload>(parent);
}

}  // namespace net
