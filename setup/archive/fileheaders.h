#pragma once
// The headers of one archive and its split flag. Reading takes nothing on trust: the count
// must fit the file, every next-header offset must move forward and leave room for a header,
// and a length byte may not claim more than its field.
#include <QIODevice>
#include <QList>

#include "setup/archive/fileheader.h"

class TFileHeaders {
 public:
  bool Split = false;

  int Count() const { return static_cast<int>(items_.size()); }
  TFileHeader& Item(int index) { return items_[index]; }
  const TFileHeader& Item(int index) const { return items_[index]; }
  // Raises "Tried to add an invalid file header" for a header whose path is blank.
  void Add(const TFileHeader& header);
  void Clear() { items_.clear(); }

  // Reads count, flag and headers of the archive at `offset` in `file`, whose archive ends
  // at `end` (the file's size, or the last byte + 1 of an archive inside a setup). Raises
  // EYsflCompress with the reader's texts.
  void ReadFrom(QIODevice& file, qint64 offset, qint64 end);
  // Count and flag at `offset`.
  static bool WriteCountAndFlag(QIODevice& file, qint64 offset, qint32 count, bool split);

 private:
  QList<TFileHeader> items_;
};
