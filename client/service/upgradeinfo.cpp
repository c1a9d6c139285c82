#include "client/service/upgradeinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "client/store/versiontext.h"
#include "platform/net/detachedsignature.h"
#include "platform/net/httpdownload.h"
#include "platform/win/inifile.h"

namespace upgradeinfo_cpp {

const QString kSection = QStringLiteral("version");

// Digits, optionally in dot-separated groups.
bool DottedDecimal(const QString& text) {
  static const QRegularExpression kDotted(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  return kDotted.match(text).hasMatch();
}

// 64 hexadecimal digits as the 32 bytes they spell; empty for anything else.
QByteArray Sha256FromHex(const QString& text) {
  static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  return kHex.match(text).hasMatch() ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

QString OrDefault(const QString& text, const QString& def) {
  return DottedDecimal(text) ? text : def;
}

UpgradeInfo ReadUpgradeInfo(win::IniFile& ini) {
  UpgradeInfo info;
  // The buffers of the reads: 7 characters for the two texts, 799 for the address.
  info.version = ini.ReadString(kSection, QStringLiteral("version"), info.version, 8);
  info.build = ini.ReadString(kSection, QStringLiteral("build"), info.build, 8);
  info.size = qMax(0, ini.ReadInteger(kSection, QStringLiteral("size"), 0));
  info.url = ini.ReadString(kSection, QStringLiteral("url"), QString(), 800).trimmed();
  // Read with room to spare: a longer value must not pass cut to 64 digits.
  info.sha256 = Sha256FromHex(ini.ReadString(kSection, QStringLiteral("sha256"), QString(), 80));
  return info;
}

}  // namespace upgradeinfo_cpp

using namespace upgradeinfo_cpp;

UpgradeInfo ReadUpgradeInfo(const QString& file) {
  win::IniFile ini(file);
  return ReadUpgradeInfo(ini);
}

std::optional<UpgradeInfo> ReadSignedUpgradeInfo(const QString& file, const QByteArray& publicKey) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kUpgradeInfoLimit) return std::nullopt;
  const QByteArray bytes = f.readAll();
  f.close();
  // Signed descriptions are 8-bit text: read as UTF-16, the signature line's bytes would run
  // into the last signed line.
  if (bytes.startsWith("\xFF\xFE")) return std::nullopt;
  const std::optional<QByteArray> text =
      net::VerifySignedText(bytes, net::kUpgradeContext, publicKey);
  if (!text) return std::nullopt;
  // The very bytes that were verified are read, without their signature line: the file is not
  // opened again, so whatever takes its place afterwards never counts.
  win::IniFile ini = win::IniFile::OfBytes(*text);
  UpgradeInfo info = ReadUpgradeInfo(ini);
  if (info.sha256.isEmpty()) return std::nullopt;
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

bool IsDescribedSetup(const QString& file, const UpgradeInfo& offered) {
  if (offered.sha256.isEmpty() || QFileInfo(file).size() != offered.size) return false;
  return net::FileSha256(file) == offered.sha256;
}
