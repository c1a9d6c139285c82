#include "client/service/upgradeinfo.h"

#include <QRegularExpression>

#include "client/store/versiontext.h"
#include "platform/net/httpdownload.h"
#include "platform/win/inifile.h"

namespace upgradeinfo_cpp {

const QString kSection = QStringLiteral("version");

// Digits, optionally in dot-separated groups.
bool DottedDecimal(const QString& text) {
  static const QRegularExpression kDotted(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  return kDotted.match(text).hasMatch();
}

QString OrDefault(const QString& text, const QString& def) {
  return DottedDecimal(text) ? text : def;
}

}  // namespace upgradeinfo_cpp

using namespace upgradeinfo_cpp;

UpgradeInfo ReadUpgradeInfo(const QString& file) {
  win::IniFile ini(file);
  UpgradeInfo info;
  // The buffers of the reads: 7 characters for the two texts, 799 for the address.
  info.version = ini.ReadString(kSection, QStringLiteral("version"), info.version, 8);
  info.build = ini.ReadString(kSection, QStringLiteral("build"), info.build, 8);
  info.size = qMax(0, ini.ReadInteger(kSection, QStringLiteral("size"), 0));
  info.url = ini.ReadString(kSection, QStringLiteral("url"), QString(), 800).trimmed();
  return info;
}

bool IsNewerUpgrade(const UpgradeInfo& offered, const QString& ownVersion,
                    const QString& ownBuild) {
  const UpgradeInfo defaults;
  const int byVersion = CompareVersionTexts(OrDefault(offered.version.trimmed(), defaults.version),
                                            OrDefault(ownVersion.trimmed(), defaults.version));
  if (byVersion != 0) return byVersion > 0;
  return CompareVersionTexts(OrDefault(offered.build.trimmed(), defaults.build),
                             OrDefault(ownBuild.trimmed(), defaults.build)) > 0;
}

std::optional<QUrl> SetupAddress(const UpgradeInfo& offered) {
  const QUrl url(offered.url, QUrl::StrictMode);
  if (!net::isWebAddress(url)) return std::nullopt;
  return url;
}
