#pragma once
// 8-bit ("ANSI") text in the Windows code pages the program meets: 936 (simplified Chinese,
// GBK), 950 (traditional Chinese, Big5) and 1252 (western). Conversion goes through iconv.
//
// The process code page follows the locale (zh_CN 936, zh_TW / zh_HK 950, else 1252);
// TOLBRIN_CODEPAGE overrides it, and tests may set it directly.
#include <QByteArray>
#include <QString>

namespace win {

class CodePage {
 public:
  // The code page of 8-bit text in files and records (GetACP).
  static int ansi();
  // The OEM code page (GetOEMCP); the same as the ANSI one on this platform.
  static int oem() { return ansi(); }
  // Forces the process code page (0 returns to the environment's choice).
  static void setOverride(int codePage);

  // Whether the code page is one this build can convert.
  static bool supported(int codePage);

  // Encodes; a character the code page lacks becomes '?', as WideCharToMultiByte does.
  static QByteArray encode(const QString& text, int codePage = ansi());
  // Encodes into at most `maxBytes` bytes, stopping before a character that would not fit
  // whole, so that a double-byte character is never split.
  static QByteArray encodeTruncated(const QString& text, int maxBytes, int codePage = ansi());
  // Decodes; a byte sequence that is not valid in the code page becomes U+FFFD.
  static QString decode(const QByteArray& bytes, int codePage = ansi());
  // Decodes up to the first NUL (or the end).
  static QString decodeZ(const QByteArray& bytes, int codePage = ansi());

  // The code page that a locale name ("zh_CN.UTF-8") implies.
  static int fromLocaleName(const QString& locale);
};

}  // namespace win
