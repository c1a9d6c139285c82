// The 482-byte user record and the 607-byte login record (client/store) from any bytes,
// plain as the tables keep them and compressed as the server sends a record: every field
// reads, the bytes survive a round trip, and a stream that does not inflate to a whole record
// leaves the record as it was.
#include "client/store/loginrecord.h"
#include "client/store/userrecord.h"
#include "fuzz/fuzzsupport.h"

namespace {

void ReadFields(const UserRecord& r) {
  r.userID();
  r.postcodeText();
  for (const QString& text : {r.title(), r.nickname(), r.province(), r.country(), r.city(),
                              r.address(), r.realName(), r.school(), r.description()})
    FUZZ_CHECK(!text.contains(QChar(0)));
  for (const int cp : {936, 950, 1252}) {
    r.email(cp);
    r.phone(cp);
    r.mobile(cp);
    r.homepage(cp);
    r.idCard(cp);
  }
  UserRecord::ListIndex(r.zodiac());
  r.contactDataHidden(true);
  r.contactDataHidden(false);
}

// The record as a profile window stores it again: a text field written back from what was
// read keeps what fits, and writing it once more changes nothing.
void Rewrite(const UserRecord& r) {
  UserRecord once = r;
  once.setNickname(r.nickname());
  once.setDescription(r.description());
  once.setEmail(r.email(936), 936);
  FUZZ_CHECK(r.nickname().startsWith(once.nickname()));
  FUZZ_CHECK(r.description().startsWith(once.description()));
  UserRecord twice = once;
  twice.setNickname(once.nickname());
  twice.setDescription(once.description());
  twice.setEmail(once.email(936), 936);
  FUZZ_CHECK(twice == once);
}

void Plain(const QByteArray& bytes) {
  const auto r = UserRecord::fromBytes(bytes);
  FUZZ_CHECK(r.has_value() == (bytes.size() == UserRecord::kSize));
  if (!r) return;
  FUZZ_CHECK(r->bytes() == bytes);
  ReadFields(*r);
  Rewrite(*r);
  // What goes to the server comes back whole.
  const QByteArray packed = r->Pack();
  UserRecord back;
  FUZZ_CHECK(back.Unpack(packed) && back == *r);
}

void Compressed(const QByteArray& stream) {
  const UserRecord before = UserRecord::Blank();
  UserRecord r = before;
  if (!r.Unpack(stream)) {
    FUZZ_CHECK(r == before);
    return;
  }
  ReadFields(r);
}

void Login(const QByteArray& bytes) {
  const auto r = LoginRecord::fromBytes(bytes);
  FUZZ_CHECK(r.has_value() == (bytes.size() == LoginRecord::kSize));
  if (!r) return;
  FUZZ_CHECK(r->bytes() == bytes);
  for (const int cp : {936, 950, 1252}) {
    r->serverHost(cp);
    r->proxyHost(cp);
    r->proxyUser(cp);
    r->proxyPassword(cp);
  }
  r->proxyType();
  r->proxyPort();
  FUZZ_CHECK(r->passwordDigest().size() == LoginRecord::kDigestSize);
  ReadFields(r->profile());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Plain(bytes);
  Compressed(bytes);
  Login(bytes);
  return 0;
}
