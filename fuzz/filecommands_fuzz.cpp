// The commands of a file transfer that the other party of a call sends
// (client/files/filecommands): any bytes read as an offer, an answer and a cancel. What is read
// back writes the same bytes, and an offered name is only ever a safe base name.
#include "client/files/filecommands.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const QByteArray all(bytes, static_cast<qsizetype>(size));

  const auto offer = FileOfferCommand::Parse(bytes, size);
  FUZZ_CHECK(offer.has_value() == (size >= 7 && bytes[0] == 'F'));
  if (offer && !offer->name.isEmpty()) {
    const QString& name = offer->name;
    FUZZ_CHECK(SafeFileName(name) == name);
    FUZZ_CHECK(name.size() <= kMaxFileNameLength && name != u"." && name != u"..");
    FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0)));
    // The name is what the body holds up to its first terminator, cleaned: never longer.
    FUZZ_CHECK(static_cast<std::size_t>(2 * name.size() + 7) <= size);
  }

  if (const auto answer = FileAnswerCommand::Parse(bytes, size))
    FUZZ_CHECK(answer->Encode() == all || (size == 2 && !answer->accept));
  if (const auto cancel = FileCancelCommand::Parse(bytes, size))
    FUZZ_CHECK(cancel->Encode() == all);
  return 0;
}
