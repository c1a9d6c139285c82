/*
 * Builds the golden user record one setter at a time and checks a record against the same
 * constants, so the fixture tests and the login record test share one set of values. The wide
 * constants mix ASCII and Chinese, and the description adds a surrogate pair and CRLF, so both the
 * encoding rules and the cutting rules are exercised.
 */
#include "goldenprofile.h"

#include <gtest/gtest.h>

namespace {
const QString kTitle = QString::fromUtf8("TitleOfMine-中文");
const QString kNickname = QString::fromUtf8("Nick中文昵称X");
const QString kCity = QString::fromUtf8("城市City12");
const QString kAddress = QString::fromUtf8("地址 Address Line 12");
const QString kRealName = QString::fromUtf8("真名RealNme");
const QString kHomepage = QString::fromUtf8("http://ex.cn/主页");
const QString kDescription = QString::fromUtf8(
    "Line one 😀 smile\r\nLine two: 个人说明 with more text to fill the field up to 79 ok!");
}  // namespace

// The integer values have a different byte in each position, such as 0x12345678 and 0x44332211, so
// a swapped byte order or a shifted offset shows up against the hex fixture. The email is 31 bytes
// and the id card 18 bytes, each one byte short of its field width, so the NUL lands in the last
// byte of the field.
UserRecord GoldenProfile() {
  UserRecord r;
  r.setUserID(0x12345678);
  r.setTitle(kTitle);
  r.setPortrait(0x22);
  r.setNickname(kNickname);
  r.setProvince("Province9");
  r.setSex(0x4B);
  r.setCountry("CountryAB");
  r.setCity(kCity);
  r.setAge(0x74);
  r.setEmail("first.last+tag@example-mail.cn1", kCp);
  r.setAddress(kAddress);
  r.setPostcode(0x44332211);
  r.setPhone("010-12345678-99", kCp);
  r.setPrivacy(2);
  r.setMobile("13912345678901", kCp);
  r.setMobileModel(0xE1);
  r.setRealName(kRealName);
  r.setZodiac(0x0C);
  r.setBloodType(0x03);
  r.setHoroscope(0x0B);
  r.setSchool("School#01");
  r.setOccupation(0x1D);
  r.setHomepage(kHomepage, kCp);
  r.setDescription(kDescription);
  r.setAuthMode(1);
  r.setIdCard("11010519491231002X", kCp);
  return r;
}

void ExpectGoldenProfileFields(const UserRecord& r) {
  EXPECT_EQ(r.userID(), 0x12345678);
  EXPECT_EQ(r.title(), kTitle);
  EXPECT_EQ(r.portrait(), 0x22);
  EXPECT_EQ(r.nickname(), kNickname);
  EXPECT_EQ(r.province(), QStringLiteral("Province9"));
  EXPECT_EQ(r.sex(), 0x4B);
  EXPECT_EQ(r.country(), QStringLiteral("CountryAB"));
  EXPECT_EQ(r.city(), kCity);
  EXPECT_EQ(r.age(), 0x74);
  EXPECT_EQ(r.email(kCp), QStringLiteral("first.last+tag@example-mail.cn1"));
  EXPECT_EQ(r.address(), kAddress);
  EXPECT_EQ(r.postcode(), 0x44332211);
  EXPECT_EQ(r.phone(kCp), QStringLiteral("010-12345678-99"));
  EXPECT_EQ(r.privacy(), 2);
  EXPECT_EQ(r.mobile(kCp), QStringLiteral("13912345678901"));
  EXPECT_EQ(r.mobileModel(), 0xE1);
  EXPECT_EQ(r.realName(), kRealName);
  EXPECT_EQ(r.zodiac(), 0x0C);
  EXPECT_EQ(r.bloodType(), 0x03);
  EXPECT_EQ(r.horoscope(), 0x0B);
  EXPECT_EQ(r.school(), QStringLiteral("School#01"));
  EXPECT_EQ(r.occupation(), 0x1D);
  EXPECT_EQ(r.homepage(kCp), kHomepage);
  EXPECT_EQ(r.description(), kDescription);
  EXPECT_EQ(r.authMode(), 1);
  EXPECT_EQ(r.idCard(kCp), QStringLiteral("11010519491231002X"));
}
