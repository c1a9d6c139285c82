#pragma once
// The requests of a user search (FrameSearch): the filtered listing of users online, its
// pages backwards and forwards, and the custom search for one user by number, nickname or
// e-mail address. The server answers each with a page of results (searchframes.h).
//
// SearchFilter is the byte every listing carries: 1 camera, 2 public address, 4 idle, 8 male,
// 16 female; it starts at 24 (either sex) and lives in memory only. Main thread only.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

extern std::uint8_t SearchFilter;

class UserSearch {
 public:
  static constexpr std::uint8_t kDefaultFilter = 24;
  static constexpr char kFirstPage = 'c';
  static constexpr char kPreviousPage = 'p';
  static constexpr char kNextPage = 'n';
  static constexpr char kCustom = 'C';
  enum Criterion : std::uint8_t { ByNumber = 1, ByNickname = 2, ByEmail = 3 };
  static constexpr int kMaxNickname = 9;
  static constexpr int kMaxEmail = 31;
  static constexpr int kMaxArea = 9;
  static constexpr int kNotLoggedInLine = 95;

  using Send = std::function<bool(std::uint8_t code, const QByteArray& body)>;

  // 'c', 'p' or 'n', the filter, then the area in UTF-16LE with its NUL when there is one.
  static QByteArray ListingBody(char subCode, std::uint8_t filter, const QString& area);
  // 'C', the criterion, then the number (4 bytes, little-endian), the nickname (UTF-16LE with
  // NUL) or the e-mail address (8-bit with NUL). Nothing for an empty text, a number that is
  // not one or does not fit 32 signed bits, or an address that is not plain ASCII of at most
  // 31 characters: those would be refused by the server or reach it changed.
  static std::optional<QByteArray> CustomBody(Criterion criterion, const QString& text);

  // Sends a listing request with SearchFilter; while not logged in, message line 95 instead.
  // Whether the frame went out.
  static bool List(char subCode, const QString& area);
  // Sends a custom search; line 95 while not logged in; nothing for a text CustomBody refuses.
  static bool Custom(Criterion criterion, const QString& text);

  // How the requests reach the server: the connection's SendFrame unless a test put another
  // in (nullptr goes back to it).
  static void SetSender(Send send);

 private:
  static bool SendRequest(const QByteArray& body);
};
