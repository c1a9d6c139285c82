#pragma once
// The result pages of a user search: the server sends up to 15 entries, each a flags byte, a
// length byte and that many bytes of a zlib stream of the found user's first 75 record bytes
// (number, title, portrait, nickname, province). The results window shows the page.
#include <QString>
#include <array>
#include <cstdint>

#include "client/seam/serverframe.h"

class FrameTable;

// One row of a page: the 75 record bytes, then one byte per flag bit 0-4 (1 when set), then
// two zero bytes.
struct SearchResultRow {
  static constexpr int kSize = 82;
  static constexpr int kRecordBytes = 75;
  static constexpr int kFlags = 5;
  std::array<char, kSize> bytes{};

  std::int32_t userID() const;
  QString title() const;
  std::uint8_t portrait() const;
  QString nickname() const;
  QString province() const;
  bool flag(int bit) const { return bit >= 0 && bit < kFlags && bytes[kRecordBytes + bit] != 0; }
};

struct SearchPage {
  static constexpr int kRows = 15;
  std::array<SearchResultRow, kRows> rows{};
  int count = 0;  // 0..15

  void Clear() { count = 0; }
};

// The page the results window shows; emptied when the server connection is made.
SearchPage& SearchResultPage();

class SearchFrames {
 public:
  void Install(FrameTable& table);
  // FrameSearch: a new page from the body; entries past the fifteenth are skipped, and an
  // entry whose stream runs past the body ends the page there.
  void Search(const FrameView& f);
  // The page a body gives, without showing it (also for tests and fuzzing).
  static void ReadPage(const FrameView& f, SearchPage& page);
};
