/*
 * Checks the texts of the network page and stores them in a LoginRecord. NetworkSettingsFault runs
 * its checks in a fixed order: required texts, fit in the code page, then the port range.
 * ApplyNetworkSettings expects settings that passed those checks. It writes every field, and the
 * port only when TypedPort yields a number.
 */
#include "client/service/networksettings.h"

#include "client/store/loginrecord.h"
#include "platform/win/codepage.h"

bool FitsField(const QString& text, int maxBytes, int codePage) {
  const QByteArray bytes = win::CodePage::encode(text, codePage);
  // Encoding and then decoding exposes a character the code page lacks, since it comes back
  // different. An embedded NUL would end the field early.
  return bytes.size() <= maxBytes && !bytes.contains('\0') &&
         win::CodePage::decode(bytes, codePage) == text;
}

std::optional<qint64> TypedPort(const QString& text) {
  const QString t = text.trimmed();
  // The text is trimmed first, so " 80 " gives 80. At most nine characters keeps the value well
  // inside qint64.
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

NetworkField NetworkSettingsFault(const NetworkSettings& s, int codePage) {
  using F = NetworkField;
  if (s.serverHost.trimmed().isEmpty()) return F::ServerHost;
  if (s.proxyType != LoginRecord::ProxyDirect) {
    if (s.proxyHost.trimmed().isEmpty()) return F::ProxyHost;
    if (s.proxyPort.trimmed().isEmpty()) return F::ProxyPort;
    // Example: user "a" with an empty password returns ProxyPassword, the box left empty.
    if (s.proxyUser.isEmpty() != s.proxyPassword.isEmpty())
      return s.proxyUser.isEmpty() ? F::ProxyUser : F::ProxyPassword;
  }
  // The proxy texts are checked for fit even with a direct connection, because all four are
  // stored.
  if (!FitsField(s.serverHost, kServerHostBytes, codePage)) return F::ServerHost;
  if (!FitsField(s.proxyHost, kProxyHostBytes, codePage)) return F::ProxyHost;
  if (!FitsField(s.proxyUser, kProxyUserBytes, codePage)) return F::ProxyUser;
  if (!FitsField(s.proxyPassword, kProxyPasswordBytes, codePage)) return F::ProxyPassword;
  // A port that is not a number passes here; only a number outside 1-65535 is a fault.
  if (const auto port = TypedPort(s.proxyPort); port && (*port < 1 || *port > 65535))
    return F::ProxyPort;
  return F::None;
}

void ApplyNetworkSettings(const NetworkSettings& s, LoginRecord& record, int codePage) {
  record.setProxyType(s.proxyType);
  record.setServerHost(s.serverHost, codePage);
  record.setProxyHost(s.proxyHost, codePage);
  // On settings that pass the checks, the port lies in 1-65535, so the int32 cast keeps its value.
  if (const auto port = TypedPort(s.proxyPort))
    record.setProxyPort(static_cast<std::int32_t>(*port));
  record.setProxyUser(s.proxyUser, codePage);
  record.setProxyPassword(s.proxyPassword, codePage);
}
