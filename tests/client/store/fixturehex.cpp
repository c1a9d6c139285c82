/*
 * Loads a named hex fixture from the source tree's tests/fixtures folder, skipping '#' lines and
 * spacing. A file that cannot be opened, any non-hex character or an odd digit count gives an
 * empty array.
 */
#include "fixturehex.h"

#include <QFile>
#include <cctype>

QByteArray ReadHexFixture(const QString& name) {
  QFile f(QStringLiteral(TOLBRIN_SOURCE_DIR "/tests/fixtures/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray digits;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QByteArray t = line.trimmed();
    if (t.startsWith('#')) continue;
    for (char c : t) {
      if (c == ' ' || c == '\t' || c == '\r') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
      digits.append(c);
    }
  }
  if (digits.size() % 2) return {};
  return QByteArray::fromHex(digits);
}
