#pragma once
// The operating-system facts the program asks Windows for (GetVersionEx, the DirectX version).
// This platform reports an XP-class NT system with a Unicode API and DirectX 9.0c; tests set
// other values to reach the branches for older systems.
#include <QString>

namespace win {

struct OsInfo {
  enum Platform { Win32Windows = 1, Win32NT = 2 };  // VER_PLATFORM_WIN32_*

  Platform platform = Win32NT;
  int major = 5;
  int minor = 1;
  bool unicode = true;
  QString directXVersion = QStringLiteral("9.0c");

  // Windows 95 and 98 (not ME).
  bool Win9xClassic() const { return platform == Win32Windows && major == 4 && minor < 90; }
  // Whether the first four characters of the DirectX version text name a version below
  // 4.08, compared by their numbers ("10.0" is newer, not older).
  bool DirectXOlderThan408() const;
  bool XpOrLater() const {
    return platform == Win32NT && (major > 5 || (major == 5 && minor >= 1));
  }

  // The values in use.
  static OsInfo current();
  static void setCurrent(const OsInfo& info);
  // Back to what this platform reports.
  static void resetCurrent();
};

}  // namespace win
