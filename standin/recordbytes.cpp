/*
 * Reads and writes single fields of a profile record in place, at fixed offsets. Byte fields go
 * through bounds-checked helpers, and text fields go through util::ByteReader and
 * util::ByteWriter. Each getter and setter takes the whole record, and every byte it does not
 * touch is left as it was. publicCopy builds the version another user may see: it clears the tail
 * of the record from the identity-card offset on and, depending on the privacy byte, the contact
 * fields.
 */
#include "standin/recordbytes.h"

#include "platform/util/bytes.h"

namespace standin::record {

namespace {
// Offsets and widths (UTF-16 fields in units, 8-bit fields in bytes).
constexpr int kNumber = 0, kPortrait = 34, kNickname = 35, kProvince = 55, kSex = 75, kCountry = 76,
              kCity = 96, kAge = 116, kEmail = 117, kAddress = 149, kPostcode = 189, kPhone = 193,
              kPrivacy = 209, kMobile = 210, kMobileModel = 225, kZodiac = 246, kBloodType = 247,
              kHoroscope = 248, kOccupation = 269, kAuthMode = 462, kIdCard = 463;
constexpr int kNameUnits = 10, kEmailBytes = 32;

// Seeks to the field and reads a fixed-width UTF-16 field of `units` units. What happens on a
// short record is up to ByteReader.
QString readUtf16(const QByteArray& r, int offset, int units) {
  util::ByteReader rd(r);
  rd.seek(offset);
  return rd.utf16Field(units);
}

void writeUtf16(QByteArray& r, int offset, int units, const QString& s) {
  util::ByteWriter w;
  w.utf16Field(s, units);
  // The field covers units*2 bytes, so a 10-unit name replaces the 20 bytes at its offset. The
  // record keeps its size only if the writer produces exactly that many bytes.
  r.replace(offset, units * 2, w.data());
}

std::uint8_t byteAt(const QByteArray& r, int offset) {
  // A read past the end gives 0 instead of failing, so a short record reads as zeros.
  return r.size() > offset ? static_cast<std::uint8_t>(r[offset]) : 0;
}

void setByte(QByteArray& r, int offset, std::uint8_t v) {
  // A write past the end is dropped, so the record is never grown.
  if (r.size() > offset) r[offset] = static_cast<char>(v);
}

void zero(QByteArray& r, int from, int to) {
  // Clears the half-open range [from, to), cut off at the record's end.
  for (int i = from; i < to && i < r.size(); ++i) r[i] = 0;
}
}  // namespace

QByteArray blank() {
  QByteArray r(kSize, '\0');
  r[kSex] = 1;
  // The mobile model is one of these five, and publicCopy resets it to the same 127 when it hides
  // the contact data.
  for (int off : {kMobileModel, kZodiac, kBloodType, kHoroscope, kOccupation}) r[off] = 127;
  return r;
}

std::int32_t number(const QByteArray& r) {
  return util::peek<std::int32_t>(r, kNumber);
}
void setNumber(QByteArray& r, std::int32_t n) {
  util::poke(r, kNumber, n);
}
std::uint8_t portrait(const QByteArray& r) {
  return byteAt(r, kPortrait);
}
void setPortrait(QByteArray& r, std::uint8_t p) {
  setByte(r, kPortrait, p);
}
QString nickname(const QByteArray& r) {
  return readUtf16(r, kNickname, kNameUnits);
}
void setNickname(QByteArray& r, const QString& s) {
  writeUtf16(r, kNickname, kNameUnits, s);
}
QString province(const QByteArray& r) {
  return readUtf16(r, kProvince, kNameUnits);
}
void setProvince(QByteArray& r, const QString& s) {
  writeUtf16(r, kProvince, kNameUnits, s);
}
QString country(const QByteArray& r) {
  return readUtf16(r, kCountry, kNameUnits);
}
void setCountry(QByteArray& r, const QString& s) {
  writeUtf16(r, kCountry, kNameUnits, s);
}
QString city(const QByteArray& r) {
  return readUtf16(r, kCity, kNameUnits);
}
void setCity(QByteArray& r, const QString& s) {
  writeUtf16(r, kCity, kNameUnits, s);
}
std::uint8_t sex(const QByteArray& r) {
  return byteAt(r, kSex);
}
void setSex(QByteArray& r, std::uint8_t v) {
  setByte(r, kSex, v);
}
std::uint8_t age(const QByteArray& r) {
  return byteAt(r, kAge);
}
void setAge(QByteArray& r, std::uint8_t v) {
  setByte(r, kAge, v);
}
std::uint8_t privacy(const QByteArray& r) {
  return byteAt(r, kPrivacy);
}
void setPrivacy(QByteArray& r, std::uint8_t v) {
  setByte(r, kPrivacy, v);
}
std::uint8_t authMode(const QByteArray& r) {
  return byteAt(r, kAuthMode);
}
void setAuthMode(QByteArray& r, std::uint8_t v) {
  setByte(r, kAuthMode, v);
}

QByteArray email(const QByteArray& r) {
  util::ByteReader rd(r);
  rd.seek(kEmail);
  return rd.ansiField(kEmailBytes);
}

void setEmail(QByteArray& r, const QByteArray& s) {
  util::ByteWriter w;
  w.ansiField(s, kEmailBytes);
  r.replace(kEmail, kEmailBytes, w.data());
}

QByteArray publicCopy(const QByteArray& r, bool viewerCounts) {
  QByteArray c = r;
  // From offset 463 to 482 (19 bytes) is cleared in every copy, whatever the privacy byte says.
  zero(c, kIdCard, kSize);
  const std::uint8_t p = privacy(r);
  // Privacy 2 hides the data from everybody, and 1 hides it unless viewerCounts is true. So
  // privacy 1 with viewerCounts false hides it, and privacy 0 never does.
  if (p == 2 || (p == 1 && !viewerCounts)) {
    zero(c, kEmail, kPrivacy);  // e-mail, address, postcode, phone
    // Mobile number bytes 210 to 224. The privacy byte at 209 lies between the two cleared ranges
    // and stays, so the viewer still sees the choice.
    zero(c, kMobile, kMobileModel);
    // The model goes back to 127, blank()'s "nothing chosen", not to 0.
    setByte(c, kMobileModel, 127);
  }
  return c;
}

}  // namespace standin::record
