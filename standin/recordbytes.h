#pragma once
// The 482-byte user profile as raw bytes: the few fields the server reads or writes, at
// their fixed offsets. The rest of a record is carried through unchanged.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace standin::record {

inline constexpr int kSize = 482;
// The part of a record that a search result row carries (number to province).
inline constexpr int kSearchPart = 75;

// 482 zero bytes with sex 1 and the five list fields at 127 ("nothing chosen").
QByteArray blank();

std::int32_t number(const QByteArray& r);
void setNumber(QByteArray& r, std::int32_t n);
std::uint8_t portrait(const QByteArray& r);
void setPortrait(QByteArray& r, std::uint8_t p);
QString nickname(const QByteArray& r);
void setNickname(QByteArray& r, const QString& s);
QString province(const QByteArray& r);
void setProvince(QByteArray& r, const QString& s);
QString country(const QByteArray& r);
void setCountry(QByteArray& r, const QString& s);
QString city(const QByteArray& r);
void setCity(QByteArray& r, const QString& s);
std::uint8_t sex(const QByteArray& r);
void setSex(QByteArray& r, std::uint8_t v);
std::uint8_t age(const QByteArray& r);
void setAge(QByteArray& r, std::uint8_t v);
// 8-bit text, compared as ASCII by the search.
QByteArray email(const QByteArray& r);
void setEmail(QByteArray& r, const QByteArray& s);
std::uint8_t privacy(const QByteArray& r);
void setPrivacy(QByteArray& r, std::uint8_t v);
// 0 anyone may add the user, 1 only after an authorisation request, 2 nobody.
std::uint8_t authMode(const QByteArray& r);
void setAuthMode(QByteArray& r, std::uint8_t v);

// The copy another user may receive: the identity-card number never leaves the server, and
// the contact data only as the owner's privacy choice allows (0 everybody, 1 friends, 2
// nobody). `viewerCounts` says whether the viewer is one the owner's choice 1 admits.
QByteArray publicCopy(const QByteArray& r, bool viewerCounts);

}  // namespace standin::record
