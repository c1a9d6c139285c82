// The byte readers and the zlib helpers of platform/util, over any bytes: the readers never
// read past their end, and the inflaters never hand out more than they were asked for.
#include <zlib.h>

#include "fuzz/fuzzsupport.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

namespace {

// Runs the reader's operations as the first bytes of the input name them, over the rest.
void ReadAll(const QByteArray& ops, const QByteArray& data) {
  util::ByteReader r(data);
  for (const char op : ops) {
    const auto n = static_cast<qsizetype>(static_cast<std::uint8_t>(op) >> 4) * 3;
    switch (op & 0x0F) {
      case 0: r.u8(); break;
      case 1: r.u16(); break;
      case 2: r.i32(); break;
      case 3: r.u64(); break;
      case 4: r.f64(); break;
      case 5: r.raw32(); break;
      case 6: {
        const QByteArray got = r.bytes(n);
        FUZZ_CHECK(got.size() == (r.ok() ? n : 0));
        break;
      }
      case 7: r.rest(); break;
      case 8: r.skip(n); break;
      case 9: r.seek(n); break;
      case 10: r.utf16z(); break;
      case 11: FUZZ_CHECK(r.utf16Field(n).size() <= n); break;
      case 12: FUZZ_CHECK(r.ansiField(n).size() <= n); break;
      case 13: r.ansiz(); break;
      default: FUZZ_CHECK(r.has(n) == (r.remaining() >= n)); break;
    }
    FUZZ_CHECK(r.pos() >= 0 && r.pos() <= r.size());
    if (!r.ok()) {
      // A failed reader stays failed: it reads nothing more and does not move.
      const qsizetype at = r.pos();
      FUZZ_CHECK(r.u32() == 0 && r.pos() == at);
    }
  }
}

// The fixed-width text fields, read in place and written back.
void Fields(const QByteArray& data) {
  const qsizetype units = data.size() / 2;
  const QString wide = util::readUtf16Field(data.constData(), units);
  FUZZ_CHECK(wide.size() <= units && !wide.contains(QChar(0)));
  QByteArray field(units * 2, '\x55');
  util::writeUtf16Field(field.data(), units, wide);
  // What fits is kept whole: at most units - 1 units and never half a surrogate pair.
  const QString back = util::readUtf16Field(field.constData(), units);
  FUZZ_CHECK(back == util::cutUtf16(wide, units - 1));
  FUZZ_CHECK(units == 0 || field.endsWith(QByteArray(2, '\0')));
  for (const int cp : {936, 950, 1252}) {
    const QString text = util::readAnsiField(data.constData(), data.size(), cp);
    QByteArray ansi(data.size(), '\x55');
    util::writeAnsiField(ansi.data(), ansi.size(), text, cp);
    FUZZ_CHECK(ansi.isEmpty() || ansi.endsWith('\0'));
  }
}

void Inflate(const QByteArray& stream, qsizetype expected) {
  const util::ZInflateResult r = util::zUncompress(stream, expected);
  FUZZ_CHECK(r.data.size() <= expected);
  if (const auto exact = util::zUncompressExact(stream, expected))
    FUZZ_CHECK(exact->size() == expected);
  if (const auto any = util::zUncompressAny(stream, expected)) {
    FUZZ_CHECK(any->size() <= expected);
    // A whole stream of unknown size is the same bytes as one inflated into its own size.
    FUZZ_CHECK(util::zUncompressExact(stream, any->size()) == any);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // byte 0: how many operation bytes follow; bytes 1-2: the inflated size expected.
  const qsizetype opCount = std::min<qsizetype>(static_cast<std::uint8_t>(all[0]), all.size() - 3);
  const qsizetype expected = util::peek<std::uint16_t>(all, 1);
  const QByteArray ops = all.mid(3, opCount);
  const QByteArray rest = all.mid(3 + opCount);
  ReadAll(ops, rest);
  Fields(rest);
  Inflate(rest, expected);
  return 0;
}
