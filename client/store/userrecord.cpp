/*
 * Keeps one user's profile as a fixed byte array and gives typed access to each field at its
 * offset: numbers by byte copy, single bytes directly, text through the shared UTF-16 and
 * code-page field helpers. Records come in through fromBytes or Unpack, both of which require
 * exactly kSize bytes, and go out through bytes or Pack. The list helpers convert between stored
 * bytes and list indexes, with kNoChoice meaning that no line is chosen.
 */
#include "client/store/userrecord.h"

#include <cstring>

#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

// The ID card field starts at 463 and is 19 bytes wide, so it ends exactly at 482; moving a field
// or changing kSize must keep this true.
static_assert(UserRecord::kSize == 463 + 19, "the last field ends the record");

UserRecord::UserRecord() {
  b_.fill('\0');
}

UserRecord UserRecord::Blank() {
  UserRecord r;
  // Sex 1 selects the first gender line; the five list fields get kNoChoice, so those lists show
  // no selection rather than their first line (0).
  r.setSex(1);
  for (qsizetype list : {kMobileModel, kZodiac, kBloodType, kHoroscope, kOccupation})
    r.setU8(list, kNoChoice);
  return r;
}

std::optional<UserRecord> UserRecord::fromBytes(const QByteArray& bytes) {
  // Shorter or longer input is refused outright rather than truncated or padded.
  if (bytes.size() != kSize) return std::nullopt;
  UserRecord r;
  std::memcpy(r.b_.data(), bytes.constData(), kSize);
  return r;
}

QByteArray UserRecord::bytes() const {
  return QByteArray(b_.data(), kSize);
}

QByteArray UserRecord::Pack() const {
  return util::zCompress(bytes(), 9);
}

bool UserRecord::Unpack(const QByteArray& compressed) {
  // Nothing is written unless the whole record came out: a partly inflated stream would mix
  // the new user's leading fields with whatever the record held before (another user's
  // e-mail and phone under this user's number). A whole record leaves no old byte behind.
  const std::optional<QByteArray> plain = util::zUncompressExact(compressed, kSize);
  if (!plain) return false;
  std::memcpy(b_.data(), plain->constData(), kSize);
  return true;
}

std::int32_t UserRecord::userID() const {
  // The field may start at an odd offset (the post code starts at 189), so its four bytes are
  // copied rather than read through a cast pointer.
  return util::ByteReader(b_.data() + kUserID, 4).i32();
}

void UserRecord::setUserID(std::int32_t v) {
  std::memcpy(b_.data() + kUserID, &v, 4);
}

std::int32_t UserRecord::postcode() const {
  return util::ByteReader(b_.data() + kPostcode, 4).i32();
}

void UserRecord::setPostcode(std::int32_t v) {
  std::memcpy(b_.data() + kPostcode, &v, 4);
}

QString UserRecord::postcodeText() const {
  const std::int32_t v = postcode();
  // A stored 0 means no post code, so the edit stays empty rather than showing "0"; a negative
  // value is shown with its sign.
  return v == 0 ? QString() : QString::number(v);
}

QString UserRecord::wide(qsizetype offset, qsizetype units) const {
  // units is the width in UTF-16 units, so the field takes 2 × units bytes; the title's 15 units
  // span bytes 4 to 33, just before portrait at 34.
  return util::readUtf16Field(b_.data() + offset, units);
}

void UserRecord::setWide(qsizetype offset, qsizetype units, const QString& s) {
  util::writeUtf16Field(b_.data() + offset, units, s);
}

QString UserRecord::ansi(qsizetype offset, qsizetype width, int codePage) const {
  // width counts bytes, not characters; email at 117 spans 32 bytes up to 148, just before address
  // at 149.
  return util::readAnsiField(b_.data() + offset, width, codePage);
}

void UserRecord::setAnsi(qsizetype offset, qsizetype width, const QString& s, int codePage) {
  util::writeAnsiField(b_.data() + offset, width, s, codePage);
}

QString UserRecord::title() const {
  return wide(kTitle, kTitleUnits);
}
void UserRecord::setTitle(const QString& s) {
  setWide(kTitle, kTitleUnits, s);
}
QString UserRecord::nickname() const {
  return wide(kNickname, kNicknameUnits);
}
void UserRecord::setNickname(const QString& s) {
  setWide(kNickname, kNicknameUnits, s);
}
QString UserRecord::province() const {
  return wide(kProvince, kProvinceUnits);
}
void UserRecord::setProvince(const QString& s) {
  setWide(kProvince, kProvinceUnits, s);
}
QString UserRecord::country() const {
  return wide(kCountry, kCountryUnits);
}
void UserRecord::setCountry(const QString& s) {
  setWide(kCountry, kCountryUnits, s);
}
QString UserRecord::city() const {
  return wide(kCity, kCityUnits);
}
void UserRecord::setCity(const QString& s) {
  setWide(kCity, kCityUnits, s);
}
QString UserRecord::address() const {
  return wide(kAddress, kAddressUnits);
}
void UserRecord::setAddress(const QString& s) {
  setWide(kAddress, kAddressUnits, s);
}
QString UserRecord::realName() const {
  return wide(kRealName, kRealNameUnits);
}
void UserRecord::setRealName(const QString& s) {
  setWide(kRealName, kRealNameUnits, s);
}
QString UserRecord::school() const {
  return wide(kSchool, kSchoolUnits);
}
void UserRecord::setSchool(const QString& s) {
  setWide(kSchool, kSchoolUnits, s);
}
QString UserRecord::description() const {
  return wide(kDescription, kDescriptionUnits);
}
void UserRecord::setDescription(const QString& s) {
  setWide(kDescription, kDescriptionUnits, s);
}

QString UserRecord::email(int cp) const {
  return ansi(kEmail, kEmailBytes, cp);
}
void UserRecord::setEmail(const QString& s, int cp) {
  setAnsi(kEmail, kEmailBytes, s, cp);
}
QString UserRecord::phone(int cp) const {
  return ansi(kPhone, kPhoneBytes, cp);
}
void UserRecord::setPhone(const QString& s, int cp) {
  setAnsi(kPhone, kPhoneBytes, s, cp);
}
QString UserRecord::mobile(int cp) const {
  return ansi(kMobile, kMobileBytes, cp);
}
void UserRecord::setMobile(const QString& s, int cp) {
  setAnsi(kMobile, kMobileBytes, s, cp);
}
QString UserRecord::homepage(int cp) const {
  return ansi(kHomepage, kHomepageBytes, cp);
}
void UserRecord::setHomepage(const QString& s, int cp) {
  setAnsi(kHomepage, kHomepageBytes, s, cp);
}
QString UserRecord::idCard(int cp) const {
  return ansi(kIdCard, kIdCardBytes, cp);
}
void UserRecord::setIdCard(const QString& s, int cp) {
  setAnsi(kIdCard, kIdCardBytes, s, cp);
}

int UserRecord::ListIndex(std::uint8_t value) {
  // Example: 127 gives -1 and 3 gives 3; values above 127 pass through unchanged as indexes.
  return value == kNoChoice ? -1 : value;
}

std::uint8_t UserRecord::ListValue(int index) {
  // Example: -1 gives 127 and 300 gives 127; index 127 itself also gives 127, so it cannot be
  // stored and reads back as no choice.
  if (index < 0 || index > 255 || index == kNoChoice) return kNoChoice;
  return static_cast<std::uint8_t>(index);
}

bool UserRecord::contactDataHidden(bool viewerIsFriend) const {
  // Example: privacy 1 hides the data from a non-friend and shows it to a friend; privacy 5 hides
  // it from everyone.
  const std::uint8_t p = privacy();
  if (p == 0) return false;
  if (p == 1) return !viewerIsFriend;
  return true;
}
