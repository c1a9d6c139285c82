#pragma once
// zlib as the program uses it: compress2 at level 9 and uncompress into a known size.
#include <QByteArray>

#include <optional>

namespace util {

// compress2 at level 9; empty on failure.
QByteArray zCompress(const QByteArray& data, int level = 9);

struct ZInflateResult {
  QByteArray data;       // what was produced (at most the expected size)
  int zlibResult;        // Z_OK, Z_BUF_ERROR, Z_DATA_ERROR...
  bool overran = false;  // the stream holds more than the expected size
};
// uncompress into a buffer of `expectedSize` bytes; reports what zlib returned and produced.
// A negative size, or one zlib cannot address, produces nothing (Z_BUF_ERROR).
ZInflateResult zUncompress(const QByteArray& compressed, qsizetype expectedSize);

// The whole expected size or nothing: accepted when zlib produced exactly `expectedSize`
// bytes, also when it reported a buffer error for a stream that lacks only its trailer.
// Refused: a damaged stream (bad checksum included), one that ends early, and one that
// inflates to more than `expectedSize` (a record of another size is not this record).
std::optional<QByteArray> zUncompressExact(const QByteArray& compressed, qsizetype expectedSize);

// Inflates a stream of unknown size up to `limit` bytes; nullopt when it is damaged or larger.
std::optional<QByteArray> zUncompressAny(const QByteArray& compressed, qsizetype limit);

}  // namespace util
