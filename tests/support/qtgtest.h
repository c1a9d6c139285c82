/*
 * The operator<< overloads serve values streamed into assertion messages, and the PrintTo
 * overloads serve GoogleTest's printing of compared values. Strings print as UTF-8 text and byte
 * arrays as space-separated hex. PrintTo adds quotes or brackets, so an empty value still shows.
 * Geometry types print their coordinates and sizes, and JSON values print as compact JSON.
 */
#pragma once
// Lets GoogleTest print the Qt values the tests compare in failure messages (without these it
// prints their raw bytes). Every test program includes this first (the build adds it to each
// test source).
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) {
  // For example the bytes 0x01 0xAB print as "01 ab".
  return os << b.toHex(' ').toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '[' << b.toHex(' ').toStdString() << ']'; }

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "QPoint(" << p.x() << ',' << p.y() << ')'; }
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "QPointF(" << p.x() << ',' << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) {
  *os << "QSize(" << s.width() << 'x' << s.height() << ')';
}
inline void PrintTo(const QSizeF& s, std::ostream* os) {
  *os << "QSizeF(" << s.width() << 'x' << s.height() << ')';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "QRect(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
inline void PrintTo(const QRectF& r, std::ostream* os) {
  *os << "QRectF(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
// Objects and arrays go through a QJsonDocument for compact text, strings get quotes, and null and
// undefined print as words. Numbers and booleans fall through to QVariant's text, e.g. "true" or
// "1.5".
inline void PrintTo(const QJsonValue& v, std::ostream* os) {
  if (v.isObject())
    *os << QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
  else if (v.isArray())
    *os << QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
  else if (v.isString())
    *os << '"' << v.toString().toStdString() << '"';
  else if (v.isNull() || v.isUndefined())
    *os << (v.isNull() ? "null" : "undefined");
  else
    *os << v.toVariant().toString().toStdString();
}
inline void PrintTo(const QJsonArray& a, std::ostream* os) { PrintTo(QJsonValue(a), os); }
inline void PrintTo(const QJsonObject& o, std::ostream* os) { PrintTo(QJsonValue(o), os); }
// The type name comes first because different types can share the same text, e.g. an int 1 and a
// string "1".
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ')';
}
