/*
 * Builds site addresses from an environment value or a built-in host, stripping trailing slashes
 * before a path is appended.
 */
#include "client/store/websites.h"

#include <QByteArray>
#include <cstdlib>

namespace websites_cpp {

QByteArray Site(const char* variable, const char* fallback) {
  QByteArray site = qgetenv(variable);
  if (site.isEmpty()) site = fallback;
  while (site.endsWith('/')) site.chop(1);
  return site;
}

}  // namespace websites_cpp

QByteArray ProductPage(const char* path) {
  return websites_cpp::Site("TOLBRIN_WEB_SITE", "https://www.tolbrin.com") + path;
}

QByteArray ChatPage() {
  return websites_cpp::Site("TOLBRIN_CHAT_SITE", "https://chat.tolbrin.com") + "/";
}
