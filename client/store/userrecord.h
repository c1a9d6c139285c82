#pragma once
// The fixed 482-byte profile of one user, byte for byte as it travels to and from the server
// (zlib stream) and as it is kept in the tables (plain): packed, little-endian, with fields at
// odd offsets, so every field is read and written through byte copies, never a struct cast.
//
// Text fields have a fixed width and end with a NUL inside it. Wide fields hold UTF-16LE
// units; 8-bit ("ANSI") fields hold text in the code page of the writing machine. A writer
// keeps at most width - 1 units or bytes, never splits a character (no lone surrogate, no
// half of a double-byte character) and zeroes the rest of the field. A reader stops at the
// first NUL or at the field's end, whichever comes first.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/win/codepage.h"

class UserRecord {
 public:
  static constexpr qsizetype kSize = 482;
  // The value of a list field when no line of the list is chosen.
  static constexpr std::uint8_t kNoChoice = 127;
  // A search result carries the record up to and including `province`.
  static constexpr qsizetype kSearchPrefixSize = 75;

  // All zero bytes: what a writer starts from before it fills the fields it knows.
  UserRecord();
  // The state of a record before anything is known about the user: zero, except `sex` = 1
  // and the five list positions = kNoChoice.
  static UserRecord Blank();
  // Exactly kSize bytes, or nothing.
  static std::optional<UserRecord> fromBytes(const QByteArray& bytes);

  QByteArray bytes() const;
  const char* data() const { return b_.data(); }

  // compress2 at level 9; a record never needs more than 495 bytes.
  QByteArray Pack() const;
  // Inflates a received stream over this record. Accepted only when the stream yields all
  // kSize bytes (a stream that lacks only the end of its trailer still does); otherwise the
  // record is left exactly as it was and the result is false.
  bool Unpack(const QByteArray& compressed);

  bool operator==(const UserRecord&) const = default;

  // Numbers.
  std::int32_t userID() const;
  void setUserID(std::int32_t v);
  std::int32_t postcode() const;
  void setPostcode(std::int32_t v);
  // The post code as an edit shows it: empty when 0.
  QString postcodeText() const;

  // Single bytes.
  std::uint8_t portrait() const { return u8(kPortrait); }
  void setPortrait(std::uint8_t v) { setU8(kPortrait, v); }
  // 1 = the first line of the gender list, anything else the second.
  std::uint8_t sex() const { return u8(kSex); }
  void setSex(std::uint8_t v) { setU8(kSex, v); }
  std::uint8_t age() const { return u8(kAge); }
  void setAge(std::uint8_t v) { setU8(kAge, v); }
  // Who sees the contact data: 0 everybody, 1 friends only, 2 nobody.
  std::uint8_t privacy() const { return u8(kPrivacy); }
  void setPrivacy(std::uint8_t v) { setU8(kPrivacy, v); }
  std::uint8_t mobileModel() const { return u8(kMobileModel); }
  void setMobileModel(std::uint8_t v) { setU8(kMobileModel, v); }
  std::uint8_t zodiac() const { return u8(kZodiac); }
  void setZodiac(std::uint8_t v) { setU8(kZodiac, v); }
  std::uint8_t bloodType() const { return u8(kBloodType); }
  void setBloodType(std::uint8_t v) { setU8(kBloodType, v); }
  std::uint8_t horoscope() const { return u8(kHoroscope); }
  void setHoroscope(std::uint8_t v) { setU8(kHoroscope, v); }
  std::uint8_t occupation() const { return u8(kOccupation); }
  void setOccupation(std::uint8_t v) { setU8(kOccupation, v); }
  // Who may add the user as a friend: 0 anyone, 1 after an authorisation request, 2 nobody.
  std::uint8_t authMode() const { return u8(kAuthMode); }
  void setAuthMode(std::uint8_t v) { setU8(kAuthMode, v); }

  // Wide text fields.
  QString title() const;
  void setTitle(const QString& s);
  QString nickname() const;
  void setNickname(const QString& s);
  QString province() const;
  void setProvince(const QString& s);
  QString country() const;
  void setCountry(const QString& s);
  QString city() const;
  void setCity(const QString& s);
  QString address() const;
  void setAddress(const QString& s);
  QString realName() const;
  void setRealName(const QString& s);
  QString school() const;
  void setSchool(const QString& s);
  QString description() const;
  void setDescription(const QString& s);

  // 8-bit text fields, converted through a code page (by default the process's).
  QString email(int codePage = win::CodePage::ansi()) const;
  void setEmail(const QString& s, int codePage = win::CodePage::ansi());
  QString phone(int codePage = win::CodePage::ansi()) const;
  void setPhone(const QString& s, int codePage = win::CodePage::ansi());
  QString mobile(int codePage = win::CodePage::ansi()) const;
  void setMobile(const QString& s, int codePage = win::CodePage::ansi());
  QString homepage(int codePage = win::CodePage::ansi()) const;
  void setHomepage(const QString& s, int codePage = win::CodePage::ansi());
  QString idCard(int codePage = win::CodePage::ansi()) const;
  void setIdCard(const QString& s, int codePage = win::CodePage::ansi());

  // A list field's value as a list index: -1 (no choice) for kNoChoice.
  static int ListIndex(std::uint8_t value);
  // A list index as a field value: kNoChoice for "none" (negative) or an index a byte cannot
  // hold.
  static std::uint8_t ListValue(int index);
  // The line of the gender list to show: 0 when `sex` is 1, else 1.
  int sexListIndex() const { return sex() == 1 ? 0 : 1; }
  // The gender line chosen (0 = the first) as the `sex` flag.
  void setSexListIndex(int index) { setSex(index == 0 ? 1 : 0); }

  // Whether a viewer hides e-mail, address, post code, phones and mobile model. Values
  // other than 0 and 1 hide them, as "nobody" does.
  bool contactDataHidden(bool viewerIsFriend) const;

 private:
  // Where each field starts; the width of a text field is in units (wide) or bytes (8-bit).
  static constexpr qsizetype kUserID = 0;
  static constexpr qsizetype kTitle = 4, kTitleUnits = 15;
  static constexpr qsizetype kPortrait = 34;
  static constexpr qsizetype kNickname = 35, kNicknameUnits = 10;
  static constexpr qsizetype kProvince = 55, kProvinceUnits = 10;
  static constexpr qsizetype kSex = 75;
  static constexpr qsizetype kCountry = 76, kCountryUnits = 10;
  static constexpr qsizetype kCity = 96, kCityUnits = 10;
  static constexpr qsizetype kAge = 116;
  static constexpr qsizetype kEmail = 117, kEmailBytes = 32;
  static constexpr qsizetype kAddress = 149, kAddressUnits = 20;
  static constexpr qsizetype kPostcode = 189;
  static constexpr qsizetype kPhone = 193, kPhoneBytes = 16;
  static constexpr qsizetype kPrivacy = 209;
  static constexpr qsizetype kMobile = 210, kMobileBytes = 15;
  static constexpr qsizetype kMobileModel = 225;
  static constexpr qsizetype kRealName = 226, kRealNameUnits = 10;
  static constexpr qsizetype kZodiac = 246, kBloodType = 247, kHoroscope = 248;
  static constexpr qsizetype kSchool = 249, kSchoolUnits = 10;
  static constexpr qsizetype kOccupation = 269;
  static constexpr qsizetype kHomepage = 270, kHomepageBytes = 32;
  static constexpr qsizetype kDescription = 302, kDescriptionUnits = 80;
  static constexpr qsizetype kAuthMode = 462;
  static constexpr qsizetype kIdCard = 463, kIdCardBytes = 19;

  std::uint8_t u8(qsizetype offset) const { return static_cast<std::uint8_t>(b_[offset]); }
  void setU8(qsizetype offset, std::uint8_t v) { b_[offset] = static_cast<char>(v); }
  QString wide(qsizetype offset, qsizetype units) const;
  void setWide(qsizetype offset, qsizetype units, const QString& s);
  QString ansi(qsizetype offset, qsizetype width, int codePage) const;
  void setAnsi(qsizetype offset, qsizetype width, const QString& s, int codePage);

  std::array<char, kSize> b_;
};

static_assert(sizeof(UserRecord) == UserRecord::kSize);
