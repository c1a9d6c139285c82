/*
 * Wraps zlib in three ways: one-shot compression, inflation into a known size with a one-byte
 * overrun probe, and inflation of a stream of unknown size in fixed chunks up to a limit.
 * zUncompressExact decides whether to accept a result from zUncompress's codes and lengths.
 */
#include "platform/util/zlib.h"

#include <zlib.h>

#include <climits>

namespace util {

QByteArray zCompress(const QByteArray& data, int level) {
  // compressBound gives the worst-case size, so compress2 cannot run out of room; the buffer is
  // then cut to the real length.
  uLongf outLen = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(outLen), '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &outLen,
                reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
                level) != Z_OK)
    return {};
  out.truncate(static_cast<qsizetype>(outLen));
  return out;
}

ZInflateResult zUncompress(const QByteArray& compressed, qsizetype expectedSize) {
  ZInflateResult r{QByteArray(), Z_BUF_ERROR};
  // One byte of room past the expected size tells a stream that holds more from one that
  // fits exactly; zlib counts in uInt.
  if (expectedSize < 0 || expectedSize >= static_cast<qsizetype>(UINT_MAX) ||
      compressed.size() > static_cast<qsizetype>(UINT_MAX))
    return r;
  // Example: when 100 bytes are expected, the buffer holds 101, and a stream that fills the 101st
  // byte holds more than expected.
  r.data = QByteArray(expectedSize + 1, '\0');
  r.zlibResult = Z_DATA_ERROR;
  // inflate by hand: uncompress() reports no length on error, and we need what was produced.
  z_stream s{};
  if (inflateInit(&s) != Z_OK) {
    r.data.clear();
    return r;
  }
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  s.avail_in = static_cast<uInt>(compressed.size());
  s.next_out = reinterpret_cast<Bytef*>(r.data.data());
  s.avail_out = static_cast<uInt>(expectedSize + 1);
  // With Z_FINISH and all input given at once, this single call either ends the stream or stops
  // because the input ran out or the output is full.
  const int rc = inflate(&s, Z_FINISH);
  qsizetype produced = expectedSize + 1 - static_cast<qsizetype>(s.avail_out);
  inflateEnd(&s);
  if (produced > expectedSize) {
    r.overran = true;
    produced = expectedSize;
  }
  if (rc == Z_STREAM_END && !r.overran)
    r.zlibResult = Z_OK;
  else if (rc == Z_BUF_ERROR || rc == Z_OK || rc == Z_STREAM_END)
    r.zlibResult = Z_BUF_ERROR;  // input ran out, or output full before the stream ended
  else
    r.zlibResult = rc;
  r.data.truncate(produced);
  return r;
}

std::optional<QByteArray> zUncompressExact(const QByteArray& compressed, qsizetype expectedSize) {
  ZInflateResult r = zUncompress(compressed, expectedSize);
  // Z_BUF_ERROR here can also mean the output is full, but the overran flag and the size test rule
  // out that case.
  if ((r.zlibResult == Z_OK || r.zlibResult == Z_BUF_ERROR) && !r.overran &&
      r.data.size() == expectedSize)
    return std::move(r.data);
  return std::nullopt;
}

std::optional<QByteArray> zUncompressAny(const QByteArray& compressed, qsizetype limit) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return std::nullopt;
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  s.avail_in = static_cast<uInt>(compressed.size());
  QByteArray out;
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    rc = inflate(&s, Z_NO_FLUSH);
    out.append(buf, static_cast<qsizetype>(sizeof buf - s.avail_out));
    // The limit is checked only after each chunk, so up to 16384 bytes past it may be gathered
    // before the stream is refused.
    if (out.size() > limit) {
      rc = Z_MEM_ERROR;
      break;
    }
    // Input is used up without the stream ending, so the stream is truncated; it is reported as
    // nullopt below.
    if (rc == Z_BUF_ERROR && s.avail_in == 0) break;
  }
  inflateEnd(&s);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace util
