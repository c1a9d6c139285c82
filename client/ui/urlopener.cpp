/*
 * Turns link texts into http or https addresses and hands only those to the replaceable opener,
 * which defaults to QDesktopServices.
 */
#include "client/ui/urlopener.h"

#include <QDesktopServices>

#include "client/seam/debuglog.h"
#include "platform/win/codepage.h"

namespace {

class DesktopUrlOpener : public UrlOpener {
 public:
  bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::unique_ptr<UrlOpener>& current() {
  // The desktop opener is created on first use, and setUrlOpener puts it back for null, so an
  // opener is always installed.
  static std::unique_ptr<UrlOpener> o = std::make_unique<DesktopUrlOpener>();
  return o;
}

}  // namespace

UrlOpener& urlOpener() {
  return *current();
}

std::unique_ptr<UrlOpener> setUrlOpener(std::unique_ptr<UrlOpener> opener) {
  auto old = std::move(current());
  current() = opener ? std::move(opener) : std::make_unique<DesktopUrlOpener>();
  return old;
}

QUrl WebAddressOf(const QString& link) {
  QString text = link.trimmed();
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    text = QStringLiteral("http://") + text;
  const QUrl url(text, QUrl::StrictMode);
  // A text that parses but has no host, such as a relative name, is refused here.
  if (!url.isValid() || url.host().isEmpty()) return QUrl();
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return QUrl();
  return url;
}

bool OpenUrl(const QByteArray& url) {
  const QUrl web = WebAddressOf(win::CodePage::decode(url));
  if (web.isEmpty()) {
    // Refusals are only logged; nothing is opened.
    DebugLog(QStringLiteral("Refused to open ") + win::CodePage::decode(url));
    return false;
  }
  return urlOpener().open(web);
}

bool OpenLink(const QString& link) {
  const QUrl web = WebAddressOf(link);
  if (web.isEmpty()) {
    DebugLog(QStringLiteral("Link not opened: ") + link);
    return false;
  }
  return urlOpener().open(web);
}
