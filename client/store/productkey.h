#pragma once
// The product settings key HKEY_CURRENT_USER\Software\Tolbrin and the values the client keeps
// in it: the main window's placement, the last user, the database password, the interface
// language, the word that opens the debug log and the key of signed upgrades. Nothing else opens
// the key; it lives in the registry in use (win::registry()).
//
// A placement value or the last user that cannot be read (missing, or of another type) takes
// its default, which is written back at once (all such values of one read in one write), so
// that the key is complete after the first start. The database password and the language are handed
// over as they stand; their callers decide what a missing one means.
#include <QString>
#include <optional>

#include "platform/win/regkey.h"

// The main window's place and docking as stored under the key.
struct WindowPlacement {
  int Left = 480;
  int Top = 66;
  int Width = 96;
  int Height = 450;
  bool AutoHide = false;
  int Side = 2;  // docked side: 0 left, 1 top, 2 right, 3 bottom
  // False when the settings key could not be opened: the caller keeps its window as it is.
  bool loaded = false;

  bool operator==(const WindowPlacement&) const = default;
};

class ProductKey {
 public:
  // The key under HKEY_CURRENT_USER.
  static constexpr char kPath[] = "\\Software\\Tolbrin";

  // Opens the key, creating it when it is missing.
  ProductKey();
  // Opens the key only when it exists; nothing is created.
  static ProductKey existing();

  // False when the key could not be opened: reads then give nothing and writes fail.
  bool isOpen() const { return key_.isOpen(); }
  explicit operator bool() const { return isOpen(); }

  // placement() of the key, which is created when it is missing; a key created here holds the
  // default placement from the same write of the registry.
  static WindowPlacement LoadPlacement();
  // Left, Top, Width, Height, AutoHide and Side as stored (the defaults of WindowPlacement
  // for those that cannot be read; a Side other than the four sides counts as unreadable),
  // with `loaded` set; as WindowPlacement{} when the key is not open.
  WindowPlacement placement();
  // Writes the six values; false when any of them was not written.
  bool setPlacement(const WindowPlacement& placement);

  // The integer value "lastuser"; 0 (written back) when it cannot be read, and 0 when the key
  // is not open.
  int lastUser();

  // The string value "DatabasePassword"; nullopt when it is missing or of another type.
  std::optional<QString> databasePassword() const;

  // The string value "DebugWord"; nullopt when it is missing or of another type.
  std::optional<QString> debugWord() const;

  // The string value "language"; nullopt when it is missing or of another type.
  std::optional<QString> language() const;
  bool setLanguage(const QString& name);

  // The string values "version" (the installed version) and "path" (the install folder)
  // that the setup keeps; nullopt when missing or of another type.
  std::optional<QString> installedVersion() const;
  bool setInstalledVersion(const QString& version);
  std::optional<QString> installPath() const;
  bool setInstallPath(const QString& path);
  // The publisher's key that a downloaded setup program must be signed with: the string value
  // "UpgradeKey" (64 hexadecimal digits), else the key this build was made with. Empty when
  // neither is a valid key: then no setup program passes the check.
  QByteArray upgradeKey() const;
  // The key this build was made with (empty in development builds).
  static QByteArray builtInUpgradeKey();

 private:
  explicit ProductKey(bool create);

  win::RegKey key_;
};
