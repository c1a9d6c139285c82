#pragma once
// The description of the newest setup program on the product site (upgrade.ini, section
// [version]) and the decision whether it is newer than the running program. The file comes
// from the network, so nothing in it is trusted: a version or build that is not plain dotted
// decimal counts as its default (never newer), a negative size as 0, and the setup's address
// must be http or https.
#include <QString>
#include <QUrl>
#include <optional>

struct UpgradeInfo {
  QString version = QStringLiteral("0.00");
  QString build = QStringLiteral("0000");
  qint64 size = 0;
  QString url;
};

// Reads [version] of `file` (missing keys and a missing file give the defaults).
UpgradeInfo ReadUpgradeInfo(const QString& file);

// Whether `offered` is newer than own version and build: a higher version, or the same
// version with a higher build, comparing the dotted components as numbers ("1.10" is newer
// than "1.9", "1.2.0" is the same as "1.2").
bool IsNewerUpgrade(const UpgradeInfo& offered, const QString& ownVersion, const QString& ownBuild);

// The setup program's address, when it is one a download may fetch (http or https).
std::optional<QUrl> SetupAddress(const UpgradeInfo& offered);
