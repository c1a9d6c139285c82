#pragma once
// Opening web addresses: through the desktop's default browser, never a command line built
// from the text. Tests install a recording opener.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const QUrl& url) = 0;
};

// The opener in use (QDesktopServices unless a test installed one).
UrlOpener& urlOpener();
// Installs `opener` (null restores the desktop one); returns the one installed before.
std::unique_ptr<UrlOpener> setUrlOpener(std::unique_ptr<UrlOpener> opener);

class FakeUrlOpener : public UrlOpener {
 public:
  QStringList opened;
  bool open(const QUrl& url) override {
    opened.append(url.toString());
    return true;
  }
};

// The web address a link text stands for: http and https addresses with a host as they are,
// "www." + ... as http://www...; anything else (other schemes, paths, relative names) is no
// web address and gives an empty URL.
QUrl WebAddressOf(const QString& link);

// Opens a web address given as 8-bit text; texts that are no web address are refused.
// Returns whether it was handed to the browser.
bool OpenUrl(const QByteArray& url);
// The click on a link in a rich-text field: a web address opens, anything else is ignored
// and traced. Link texts come from other users, so nothing else is ever opened.
bool OpenLink(const QString& link);
