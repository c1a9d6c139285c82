/*
 * Bounds-checked reading and zero-padded writing of binary records, including fixed-width UTF-16
 * and code-page text fields. ByteReader keeps a position and an ok flag: an out-of-range read
 * clears ok, and later reads then return empty. The NUL-terminated readers run to the end instead
 * of failing. Field writers always fill exactly the field width, ending in at least one NUL.
 */
#include "platform/util/bytes.h"

#include "platform/win/codepage.h"

namespace util {

QByteArray ByteReader::bytes(qsizetype count) {
  // A failed read leaves ok_ false, so later reads fail even when they would fit.
  if (!ok_ || count < 0 || remaining() < count) {
    ok_ = false;
    return {};
  }
  QByteArray out(p_ + pos_, count);
  pos_ += count;
  return out;
}

QByteArray ByteReader::rest() { return bytes(remaining()); }

void ByteReader::skip(qsizetype count) {
  if (!ok_ || count < 0 || remaining() < count) {
    ok_ = false;
    return;
  }
  pos_ += count;
}

// May move to n_, the end; it does not restore ok_ after an earlier failure.
void ByteReader::seek(qsizetype pos) {
  if (pos < 0 || pos > n_) {
    ok_ = false;
    return;
  }
  pos_ = pos;
}

QString ByteReader::utf16z() {
  QString out;
  while (ok_ && remaining() >= 2) {
    const char16_t u = fixed<char16_t>();
    if (u == 0) return out;
    out.append(QChar(u));
  }
  // Example: the 5 bytes 'A',0,'B',0,'C' give "AB", and the odd last byte is passed over.
  pos_ = n_;  // an odd last byte belongs to no character
  return out;
}

QString ByteReader::utf16Field(qsizetype units) {
  const QByteArray raw = bytes(units * 2);
  QString s = fromUtf16Le(raw);
  // Text stops at the first NUL unit; a failed read gives empty text and clears ok.
  const qsizetype nul = s.indexOf(QChar(0));
  return nul < 0 ? s : s.left(nul);
}

QByteArray ByteReader::ansiField(qsizetype width) {
  QByteArray raw = bytes(width);
  const qsizetype nul = raw.indexOf('\0');
  return nul < 0 ? raw : raw.left(nul);
}

// Without a terminator it returns the rest and moves to the end; with one, it consumes the NUL but
// does not return it.
QByteArray ByteReader::ansiz() {
  if (!ok_ || atEnd()) {
    pos_ = n_;
    return {};
  }
  const char* start = p_ + pos_;
  const qsizetype left = remaining();
  const void* nul = std::memchr(start, 0, static_cast<size_t>(left));
  if (!nul) {
    pos_ = n_;
    return QByteArray(start, left);
  }
  const qsizetype len = static_cast<const char*>(nul) - start;
  pos_ += len + 1;
  return QByteArray(start, len);
}

ByteWriter& ByteWriter::utf16(const QString& s) {
  buf_.append(toUtf16Le(s));
  return *this;
}

ByteWriter& ByteWriter::utf16z(const QString& s) {
  utf16(s);
  return u16(0);
}

ByteWriter& ByteWriter::utf16Field(const QString& s, qsizetype units) {
  if (units <= 0) return *this;
  // Text after an embedded NUL would never be read back; leave the rest of the field zero.
  const qsizetype nul = s.indexOf(QChar(0));
  // units - 1 leaves room for the terminator; a 3-unit field given 'a' plus a surrogate pair keeps
  // only 'a', followed by two zero units.
  const QString cut = cutUtf16(nul < 0 ? s : s.left(nul), units - 1);
  utf16(cut);
  return zeros((units - cut.size()) * 2);
}

ByteWriter& ByteWriter::ansiField(const QByteArray& s, qsizetype width) {
  if (width <= 0) return *this;
  // width - 1 keeps one byte for the NUL; an embedded NUL shortens the text further, and the rest
  // is zero-filled.
  QByteArray cut = s.left(width - 1);
  const qsizetype nul = cut.indexOf('\0');
  if (nul >= 0) cut.truncate(nul);
  buf_.append(cut);
  return zeros(width - cut.size());
}

QByteArray toUtf16Le(const QString& s) {
  return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QString fromUtf16Le(const QByteArray& b) {
  return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
}

QString cutUtf16(const QString& s, qsizetype units) {
  if (units <= 0) return {};
  if (s.size() <= units) return s;
  qsizetype n = units;
  // When the last kept unit would be a high surrogate, the whole pair is dropped.
  if (s.at(n - 1).isHighSurrogate()) --n;
  return s.left(n);
}

QString readUtf16Field(const char* field, qsizetype units) {
  if (units <= 0) return {};
  return ByteReader(field, units * 2).utf16Field(units);
}

void writeUtf16Field(char* field, qsizetype units, const QString& s) {
  if (units <= 0) return;
  ByteWriter w(units * 2);
  w.utf16Field(s, units);
  // utf16Field appends exactly units*2 bytes, which fill the whole field.
  std::memcpy(field, w.data().constData(), static_cast<size_t>(units * 2));
}

QString readAnsiField(const char* field, qsizetype width, int codePage) {
  if (width <= 0) return {};
  // Decodes only the bytes before the first NUL, with the given code page.
  return win::CodePage::decode(ByteReader(field, width).ansiField(width), codePage);
}

void writeAnsiField(char* field, qsizetype width, const QString& s, int codePage) {
  if (width <= 0) return;
  const QByteArray text = win::CodePage::encodeTruncated(s, static_cast<int>(width - 1), codePage);
  ByteWriter w(width);
  w.ansiField(text, width);
  std::memcpy(field, w.data().constData(), static_cast<size_t>(width));
}

}  // namespace util
