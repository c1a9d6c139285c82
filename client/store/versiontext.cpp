/*
 * Splits each version text at dots and compares the texts component by component, first by the
 * leading number and then by the text after it.
 */
#include "client/store/versiontext.h"

#include <QStringList>

namespace {

struct Component {
  qulonglong number = 0;
  QString rest;
};

Component parse(const QString& part) {
  Component c;
  qsizetype i = 0;
  // At most 18 digits are read, keeping the number within qulonglong; any further digits become
  // part of rest.
  while (i < part.size() && part.at(i).isDigit() && i < 18) {
    c.number = c.number * 10 + static_cast<qulonglong>(part.at(i).digitValue());
    ++i;
  }
  c.rest = part.mid(i);
  return c;
}

}  // namespace

int CompareVersionTexts(const QString& a, const QString& b) {
  const QStringList pa = a.trimmed().split('.');
  const QStringList pb = b.trimmed().split('.');
  const qsizetype n = std::max(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    // value(i) gives an empty string past the end, which parses as 0 with an empty rest, so "1.0"
    // equals "1".
    const Component ca = parse(pa.value(i));
    const Component cb = parse(pb.value(i));
    if (ca.number != cb.number) return ca.number < cb.number ? -1 : 1;
    if (const int r = ca.rest.compare(cb.rest); r != 0) return r < 0 ? -1 : 1;
  }
  return 0;
}
