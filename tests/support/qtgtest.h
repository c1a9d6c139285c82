#pragma once
// Lets GoogleTest print Qt strings and byte arrays in failure messages. Every test program
// includes this first (the build adds it to each test source).
#include <QByteArray>
#include <QString>

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) {
  return os << b.toHex(' ').toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '[' << b.toHex(' ').toStdString() << ']'; }
