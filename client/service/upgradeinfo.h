#pragma once
// The description of the newest setup program on the product site (upgrade.ini, section
// [version]) and the decision whether it is newer than the running program. The file comes
// over the network, so it counts only when the publisher signed it: its last line is the
// publisher's signature over everything before it, and it names the SHA-256 of the setup
// program, so that the setup's bytes, their size, version and build and the address travel
// together under one signature. An old setup program, however well signed, cannot be offered
// as a newer one: its version is the one its own description was signed with.
//
// Even signed, nothing in it is taken blindly: a version or build that is not plain dotted
// decimal counts as its default (never newer), a negative size as 0, and the setup's address
// must be http or https.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

struct UpgradeInfo {
  QString version = QStringLiteral("0.00");
  QString build = QStringLiteral("0000");
  qint64 size = 0;
  QString url;
  QByteArray sha256;  // the setup program's SHA-256 (32 bytes); empty when not given right
};

// The most bytes a description may have: a site that sends more has failed.
inline constexpr qint64 kUpgradeInfoLimit = 64 * 1024;

// Reads [version] of `file` (missing keys and a missing file give the defaults), signed or
// not.
UpgradeInfo ReadUpgradeInfo(const QString& file);
// The description in `file`, when the publisher (`publicKey`, the raw 32 bytes) signed it and
// it names the setup's SHA-256; nullopt otherwise.
std::optional<UpgradeInfo> ReadSignedUpgradeInfo(const QString& file, const QByteArray& publicKey);

// Whether `offered` is newer than own version and build: a higher version, or the same
// version with a higher build, comparing the dotted components as numbers ("1.10" is newer
// than "1.9", "1.2.0" is the same as "1.2").
bool IsNewerUpgrade(const UpgradeInfo& offered, const QString& ownVersion, const QString& ownBuild);

// The setup program's address, when it is one a download may fetch (http or https).
std::optional<QUrl> SetupAddress(const UpgradeInfo& offered);

// Whether the downloaded `file` is the setup program `offered` describes: its size and its
// SHA-256.
bool IsDescribedSetup(const QString& file, const UpgradeInfo& offered);
