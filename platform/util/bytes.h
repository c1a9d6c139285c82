#pragma once
// Little-endian byte readers and writers for records, frames and packets.
//
// ByteReader never reads past its end: a read that does not fit returns the default value
// and marks the reader failed, so a handler checks ok() once after reading its fixed part.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace util {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(const QByteArray& data) : p_(data.constData()), n_(data.size()) {}
  // The reader only points into the bytes: a temporary would be gone before the first read.
  explicit ByteReader(QByteArray&&) = delete;
  ByteReader(const char* data, qsizetype size) : p_(data), n_(size) {}

  bool ok() const { return ok_; }
  qsizetype pos() const { return pos_; }
  qsizetype size() const { return n_; }
  qsizetype remaining() const { return n_ - pos_; }
  bool atEnd() const { return pos_ >= n_; }
  // Whether at least `count` more bytes are there (does not mark a failure).
  bool has(qsizetype count) const { return count >= 0 && remaining() >= count; }

  std::uint8_t u8() { return fixed<std::uint8_t>(); }
  std::int8_t i8() { return fixed<std::int8_t>(); }
  std::uint16_t u16() { return fixed<std::uint16_t>(); }
  std::int16_t i16() { return fixed<std::int16_t>(); }
  std::uint32_t u32() { return fixed<std::uint32_t>(); }
  std::int32_t i32() { return fixed<std::int32_t>(); }
  std::uint64_t u64() { return fixed<std::uint64_t>(); }
  std::int64_t i64() { return fixed<std::int64_t>(); }
  double f64() { return fixed<double>(); }
  // Four bytes kept in the order they stand (IPv4 addresses stay in network order).
  std::uint32_t raw32() { return fixed<std::uint32_t>(); }

  QByteArray bytes(qsizetype count);
  // Everything that is left.
  QByteArray rest();
  void skip(qsizetype count);
  void seek(qsizetype pos);

  // UTF-16LE text up to a NUL unit (consumed) or the end.
  QString utf16z();
  // A fixed-width UTF-16LE field of `units` units, read up to its first NUL or its width.
  QString utf16Field(qsizetype units);
  // An 8-bit field of `width` bytes up to its first NUL or its width (undecoded bytes).
  QByteArray ansiField(qsizetype width);
  // 8-bit text up to a NUL (consumed) or the end.
  QByteArray ansiz();

 private:
  template <class T>
  T fixed() {
    T v{};
    if (!ok_ || remaining() < static_cast<qsizetype>(sizeof(T))) {
      ok_ = false;
      return v;
    }
    std::memcpy(&v, p_ + pos_, sizeof(T));  // the host is little-endian (x86-64)
    pos_ += sizeof(T);
    return v;
  }
  const char* p_ = nullptr;
  qsizetype n_ = 0;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(qsizetype reserve) { buf_.reserve(reserve); }

  ByteWriter& u8(std::uint8_t v) { return fixed(v); }
  ByteWriter& i8(std::int8_t v) { return fixed(v); }
  ByteWriter& u16(std::uint16_t v) { return fixed(v); }
  ByteWriter& i16(std::int16_t v) { return fixed(v); }
  ByteWriter& u32(std::uint32_t v) { return fixed(v); }
  ByteWriter& i32(std::int32_t v) { return fixed(v); }
  ByteWriter& u64(std::uint64_t v) { return fixed(v); }
  ByteWriter& i64(std::int64_t v) { return fixed(v); }
  ByteWriter& f64(double v) { return fixed(v); }
  ByteWriter& raw32(std::uint32_t v) { return fixed(v); }
  ByteWriter& bytes(const QByteArray& b) {
    buf_.append(b);
    return *this;
  }
  ByteWriter& zeros(qsizetype count) {
    buf_.append(count, '\0');
    return *this;
  }
  // UTF-16LE text followed by a NUL unit.
  ByteWriter& utf16z(const QString& s);
  // UTF-16LE text without terminator.
  ByteWriter& utf16(const QString& s);
  // A fixed-width UTF-16LE field: at most units - 1 units of text (never a lone surrogate),
  // then NUL units to the width. Text stops at an embedded NUL.
  ByteWriter& utf16Field(const QString& s, qsizetype units);
  // A fixed-width 8-bit field: at most width - 1 bytes (a plain byte cut: encode multi-byte
  // text with CodePage::encodeTruncated first), then NULs to the width. Stops at a NUL.
  ByteWriter& ansiField(const QByteArray& s, qsizetype width);

  qsizetype size() const { return buf_.size(); }
  const QByteArray& data() const { return buf_; }
  QByteArray take() { return std::move(buf_); }

 private:
  template <class T>
  ByteWriter& fixed(T v) {
    buf_.append(reinterpret_cast<const char*>(&v), sizeof(T));
    return *this;
  }
  QByteArray buf_;
};

// UTF-16LE bytes of a text (no terminator).
QByteArray toUtf16Le(const QString& s);
// Text from UTF-16LE bytes (an odd last byte is ignored).
QString fromUtf16Le(const QByteArray& b);
// The first `units` UTF-16 units of `s`, one fewer when the cut would leave a lone high
// surrogate at the end.
QString cutUtf16(const QString& s, qsizetype units);

// Fixed-width text fields in place inside a record (`field` points at the field's first
// byte), with the rules of the ByteReader / ByteWriter fields above. 8-bit fields go through
// a code page, and the writer cuts while encoding, so a double-byte character is never split.
QString readUtf16Field(const char* field, qsizetype units);
void writeUtf16Field(char* field, qsizetype units, const QString& s);
QString readAnsiField(const char* field, qsizetype width, int codePage);
void writeAnsiField(char* field, qsizetype width, const QString& s, int codePage);

// Reads a little-endian value at an offset of a fixed record (the caller has checked size).
template <class T>
T peek(const QByteArray& b, qsizetype offset) {
  T v{};
  if (offset >= 0 && offset + static_cast<qsizetype>(sizeof(T)) <= b.size())
    std::memcpy(&v, b.constData() + offset, sizeof(T));
  return v;
}
template <class T>
void poke(QByteArray& b, qsizetype offset, T v) {
  if (offset >= 0 && offset + static_cast<qsizetype>(sizeof(T)) <= b.size())
    std::memcpy(b.data() + offset, &v, sizeof(T));
}

}  // namespace util
