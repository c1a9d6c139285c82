#pragma once
// What a file looked like when we last read it, so that a cached copy is re-read only when
// another writer replaced or changed it. Our writers replace files by rename, which gives the
// file a new inode, so the inode is compared along with size and times.
#include <QString>
#include <cstdint>

namespace win {

struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;
  std::int64_t ctimeNs = 0;

  // The state of `path` now (exists false when it cannot be stat'ed).
  static FileStamp of(const QString& path);

  bool operator==(const FileStamp&) const = default;
};

}  // namespace win
