// Archives made to harm: each is refused with the archive's error, nothing is written
// outside the extraction folder, and no half-made file stays inside it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "archivefixture.h"
#include "support/listing.h"
#include "setup/archive/archiveerrors.h"

namespace {

// One file "x" in a single-file archive, changed by `edit`.
QByteArray OneFileArchive(const TestDir& dir, const QByteArray& content,
                          const std::function<void(QByteArray&, TFileHeader&)>& edit) {
  // Starts each case from a real, valid archive; its first header begins at byte 5.
  MakeArchive(dir, dir.file("good.1"), {{"x", content}});
  QByteArray bytes = dir.read("good.1");
  TFileHeader h = HeaderAt(bytes, 5);
  edit(bytes, h);
  return bytes;
}

void SetPath(QByteArray& bytes, const QByteArray& path) {
  // Byte 24 of the first header holds the path length and the path bytes follow. The replace keeps
  // the array's size, so a shorter path leaves the old tail beyond the new length, and a longer
  // one overwrites the bytes after it.
  bytes[5 + 24] = static_cast<char>(path.size());
  bytes.replace(5 + 25, path.size(), path);
}

QByteArray Deflated(const QByteArray& data) {
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(n), '\0');
  // Level 9 gives a full zlib stream with its header and Adler-32 trailer; n returns the real
  // size, so the buffer is cut to that size.
  compress2(reinterpret_cast<Bytef*>(out.data()), &n,
            reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()), 9);
  out.truncate(static_cast<qsizetype>(n));
  return out;
}

// The archive with file x's stream replaced by `stream` (headers fixed up to match).
void ReplaceStream(QByteArray& bytes, const TFileHeader& h, const QByteArray& stream) {
  // Keeps everything before the first file's data start, so this only suits the one-file archive.
  // Field 20 gets the index of the new last byte, and field 128 gets the file's end, where a
  // following header would begin.
  bytes = bytes.left(h.DataStart) + stream;
  qToLittleEndian<qint32>(static_cast<qint32>(bytes.size() - 1), bytes.data() + 5 + 20);
  qToLittleEndian<qint32>(static_cast<qint32>(bytes.size()), bytes.data() + 5 + 128);
}

TEST(HostileArchive, EachIsRefusedAndNothingOutsideChanges) {
  struct Case {
    const char* name;
    std::function<void(QByteArray&, TFileHeader&)> edit;
    bool plantLink = false;
  };
  const QByteArray content = "payload-bytes";
  const Case cases[] = {
      {"parent path", [](QByteArray& b, TFileHeader&) { SetPath(b, "../x"); }},
      {"parent path, backslash", [](QByteArray& b, TFileHeader&) { SetPath(b, "..\\x"); }},
      {"deeper parent", [](QByteArray& b, TFileHeader&) { SetPath(b, "a/../../x"); }},
      {"absolute path", [](QByteArray& b, TFileHeader&) { SetPath(b, "/abs/x"); }},
      {"drive path", [](QByteArray& b, TFileHeader&) { SetPath(b, "C:\\x"); }},
      {"empty path", [](QByteArray& b, TFileHeader&) { SetPath(b, ""); }},
      {"dot", [](QByteArray& b, TFileHeader&) { SetPath(b, "."); }},
      {"dot dot", [](QByteArray& b, TFileHeader&) { SetPath(b, ".."); }},
      {"trailing separator", [](QByteArray& b, TFileHeader&) { SetPath(b, "x/"); }},
      {"NUL in the name", [](QByteArray& b, TFileHeader&) { SetPath(b, QByteArray("x\0y", 3)); }},
      {"huge count",
       [](QByteArray& b, TFileHeader&) { qToLittleEndian<qint32>(0x7FFFFFFF, b.data()); }},
      {"negative count",
       [](QByteArray& b, TFileHeader&) { qToLittleEndian<qint32>(-1, b.data()); }},
      {"backward next header",
       [](QByteArray& b, TFileHeader&) {
         // With the count raised to 2, the second header is said to start at 5, which is the first
         // header itself.
         qToLittleEndian<qint32>(2, b.data());
         qToLittleEndian<qint32>(5, b.data() + 5 + 128);
       }},
      {"next header past the end",
       [](QByteArray& b, TFileHeader&) {
         qToLittleEndian<qint32>(2, b.data());
         // With the count raised to 2, the second header is placed 1000 bytes beyond the file's
         // end.
         qToLittleEndian<qint32>(b.size() + 1000, b.data() + 5 + 128);
       }},
      {"path length 255", [](QByteArray& b, TFileHeader&) { b[5 + 24] = static_cast<char>(255); }},
      {"version length 255",
       [](QByteArray& b, TFileHeader&) { b[5 + 152] = static_cast<char>(255); }},
      {"last byte before the first",
       [](QByteArray& b, TFileHeader& h) {
         // The last byte now lies before the data start.
         qToLittleEndian<qint32>(h.DataStart - 5, b.data() + 5 + 20);
       }},
      {"last byte past the end",
       [](QByteArray& b, TFileHeader&) {
         qToLittleEndian<qint32>(b.size() + 10, b.data() + 5 + 20);
       }},
      {"negative data start",
       [](QByteArray& b, TFileHeader&) { qToLittleEndian<qint32>(-100, b.data() + 5 + 136); }},
      {"bomb",
       [](QByteArray& b, TFileHeader& h) {
         // 8 MiB of zeros deflate to a tiny stream, far smaller than what it inflates to.
         ReplaceStream(b, h, Deflated(QByteArray(8 * 1024 * 1024, '\0')));
       }},
      {"bad Adler-32",
       [](QByteArray& b, TFileHeader& h) {
         QByteArray s = Deflated("payload-bytes");
         // zlib stores the Adler-32 at the end of the stream, so flipping the last byte damages
         // only the checksum.
         s[s.size() - 1] = static_cast<char>(s.at(s.size() - 1) ^ 0x55);
         ReplaceStream(b, h, s);
       }},
      {"truncated stream",
       [](QByteArray& b, TFileHeader& h) {
         // Dropping the last 4 bytes removes the checksum, so the stream ends early.
         ReplaceStream(b, h, Deflated("payload-bytes").chopped(4));
       }},
      {"no zlib stream",
       [](QByteArray& b, TFileHeader& h) { ReplaceStream(b, h, QByteArray(20, 'z')); }},
      {"planted link", [](QByteArray&, TFileHeader&) {}, true},
  };
  // Each case gets its own folder. outside/keep is the sentinel that an escaping path would touch,
  // and out is the extraction folder, listed before extraction so any leftover file shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    dir.write("outside/keep", "sentinel");
    QDir().mkpath(dir.file("out"));
    // out/x becomes a symlink to the sentinel, so writing x through it would change outside/keep.
    if (c.plantLink) ASSERT_TRUE(QFile::link(dir.file("outside/keep"), dir.file("out/x")));
    const QByteArray bytes = OneFileArchive(dir, content, c.edit);
    dir.write("bad.1", bytes);
    const QStringList outsideBefore = FolderListing(dir.file("outside"));
    const QStringList outBefore = FolderListing(dir.file("out"));

    TYsflCompress a;
    a.SetCompressedFile(dir.file("bad.1"));
    a.ExtractDirectory = dir.file("out");
    bool refused = false;
    try {
      a.ReadInformation();
      QStringList all;
      for (int i = 0; i < a.Headers().Count(); ++i) all.append(a.Headers().Item(i).PathText());
      a.SetFilesToProcess(all);
      a.Extract();
    } catch (const EYsflCompress&) {
      refused = true;
    }
    // Besides the refusal, both listings must be unchanged and the sentinel must keep its text. No
    // x may appear at the test folder's top level, where a parent path would land.
    EXPECT_TRUE(refused);
    EXPECT_EQ(FolderListing(dir.file("outside")), outsideBefore);
    EXPECT_EQ(FolderListing(dir.file("out")), outBefore);
    EXPECT_EQ(dir.read("outside/keep"), "sentinel");
    EXPECT_FALSE(QFile::exists(dir.file("x")));
  }
}

}  // namespace
