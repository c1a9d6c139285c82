#pragma once
// The network page of the settings dialog as text, the checks its OK button makes, and how
// it goes into the account's login record. The four texts are kept as 8-bit text in fixed
// fields of the record; a text that does not fit, or has characters the code page lacks, is
// refused instead of being cut or changed (a cut host name would reach another host).
#include <QString>
#include <cstdint>
#include <optional>

class LoginRecord;

struct NetworkSettings {
  QString serverHost;
  std::uint8_t proxyType = 0;  // LoginRecord::ProxyType
  QString proxyHost;
  QString proxyPort;  // as typed; empty keeps the stored port
  QString proxyUser;
  QString proxyPassword;
};

// The bytes each text may take in the record (its field less the terminating NUL).
inline constexpr int kServerHostBytes = 31;
inline constexpr int kProxyHostBytes = 31;
inline constexpr int kProxyUserBytes = 17;
inline constexpr int kProxyPasswordBytes = 17;

// Whether `text` keeps all its characters in `codePage` and fits `maxBytes` there.
bool FitsField(const QString& text, int maxBytes, int codePage);

// The boxes of the network page that OK checks.
enum class NetworkField { None, ServerHost, ProxyHost, ProxyPort, ProxyUser, ProxyPassword };

// The first box that keeps OK from storing the settings, None when it may: a server host;
// with a proxy its host and port, and the user and password both or neither (the empty one is
// named); every text fitting its field; a port that is given in 1-65535.
NetworkField NetworkSettingsFault(const NetworkSettings& s, int codePage);
inline bool NetworkSettingsValid(const NetworkSettings& s, int codePage) {
  return NetworkSettingsFault(s, codePage) == NetworkField::None;
}

// A port typed into one of the digit boxes: nullopt when empty or not a number, else its
// value (which may lie outside the port range).
std::optional<qint64> TypedPort(const QString& text);

// Stores valid settings into `record` (the port only when one is given).
void ApplyNetworkSettings(const NetworkSettings& s, LoginRecord& record, int codePage);
