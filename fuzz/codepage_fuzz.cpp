// Code page conversion (platform/win/codepage) of any bytes and any UTF-16 text: decoding
// never fails, and a cut encoding is a prefix of the whole one that ends on a character.
#include "fuzz/fuzzsupport.h"
#include "platform/win/codepage.h"

namespace {

using win::CodePage;

void Encode(const QString& text, int maxBytes, int cp) {
  const QByteArray whole = CodePage::encode(text, cp);
  const QByteArray cut = CodePage::encodeTruncated(text, maxBytes, cp);
  FUZZ_CHECK(cut.size() <= std::max(maxBytes, 0));
  FUZZ_CHECK(whole.startsWith(cut));
  // The cut ends between two characters: it decodes to the start of what the whole decodes to.
  FUZZ_CHECK(CodePage::decode(whole, cp).startsWith(CodePage::decode(cut, cp)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // byte 0: the code page (one this build does not know falls back to 1252); byte 1: the
  // room for a cut encoding.
  static const int kPages[] = {936, 950, 1252, 437, 0};
  const int cp = kPages[data[0] % std::size(kPages)];
  const int maxBytes = data[1];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

  const QString decoded = CodePage::decode(bytes, cp);
  const qsizetype nul = bytes.indexOf('\0');
  FUZZ_CHECK(CodePage::decodeZ(bytes, cp) == CodePage::decode(nul < 0 ? bytes : bytes.left(nul), cp));
  Encode(decoded, maxBytes, cp);
  // The same bytes as UTF-16 units: lone surrogates and unassigned code points included.
  const QString units(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
  Encode(units, maxBytes, cp);
  return 0;
}
