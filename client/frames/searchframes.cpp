/*
 * Reads the search frame's entries into one static page shared with the results window, then asks
 * the SearchResults role to show it. Each row keeps the decompressed record bytes, followed by one
 * byte per flag bit. The row accessors read fixed offsets of that record: the number at 0, the
 * title at 4, the portrait at 34, the nickname at 35 and the province at 55.
 */
#include "client/frames/searchframes.h"

#include <cstring>

#include "client/roles/searchresults.h"
#include "client/seam/debuglog.h"
#include "client/seam/frametable.h"
#include "client/seam/role.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

std::int32_t SearchResultRow::userID() const {
  std::int32_t n = 0;
  std::memcpy(&n, bytes.data(), sizeof n);
  return n;
}
QString SearchResultRow::title() const {
  return util::readUtf16Field(bytes.data() + 4, 15);
}
std::uint8_t SearchResultRow::portrait() const {
  return static_cast<std::uint8_t>(bytes[34]);
}
QString SearchResultRow::nickname() const {
  return util::readUtf16Field(bytes.data() + 35, 10);
}
QString SearchResultRow::province() const {
  return util::readUtf16Field(bytes.data() + 55, 10);
}

SearchPage& SearchResultPage() {
  static SearchPage page;
  return page;
}

void SearchFrames::Install(FrameTable& table) {
  table.Set(FrameSearch, [this](const FrameView& f) { Search(f); });
}

void SearchFrames::ReadPage(const FrameView& f, SearchPage& page) {
  // The count is reset first: rows past the new count keep their old bytes but lie outside the
  // page.
  page.count = 0;
  util::ByteReader r(f.body, f.length);
  // An entry follows while more than one byte of the body is left.
  while (r.remaining() > 1) {
    const std::uint8_t flags = r.u8();
    const std::uint8_t n = r.u8();
    if (!r.has(n)) {
      DebugLog(QStringLiteral("search entry of %1 bytes runs past the body; page ends").arg(n));
      return;
    }
    const QByteArray stream = r.bytes(n);
    // Entries past the fifteenth are still read, so the reader stays on entry boundaries, but they
    // are not stored.
    if (page.count >= SearchPage::kRows) continue;
    SearchResultRow& row = page.rows[static_cast<size_t>(page.count)];
    row.bytes.fill(0);
    for (int bit = 0; bit < SearchResultRow::kFlags; ++bit)
      if (flags & (1u << bit))
        row.bytes[static_cast<size_t>(SearchResultRow::kRecordBytes + bit)] = 1;
    // What the stream gives is used, whole or not; the row is zero where it gives nothing.
    const QByteArray record = util::zUncompress(stream, SearchResultRow::kRecordBytes).data;
    std::memcpy(row.bytes.data(), record.constData(), static_cast<size_t>(record.size()));
    ++page.count;
  }
}

void SearchFrames::Search(const FrameView& f) {
  ReadPage(f, SearchResultPage());
  Role<SearchResults>::Get().ShowResults();
}
