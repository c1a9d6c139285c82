// The archive's own round trips and layout: what the build packs comes back byte for byte
// with its date, in the layout the setup and older archives share.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "archivefixture.h"
#include "platform/db/tdatetime.h"
#include "setup/archive/archiveerrors.h"
#include "setup/archive/filelist.h"

namespace {

TEST(Archive, RoundTripsKeepBytesAndDates) {
  // The date has whole seconds and is compared exactly after extraction.
  const QDateTime date(QDate(2004, 3, 15), QTime(13, 45, 30));
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QByteArray compressible;
  // Counting text "0 1 2 ..." grows until it reaches at least 1 MiB and is then cut to exactly
  // 1048576 bytes. Being repetitive, it compresses well.
  for (int i = 0; compressible.size() < 1024 * 1024; ++i)
    compressible += QByteArray::number(i) + ' ';
  compressible.truncate(1024 * 1024);
  // The sizes span empty, one byte, exactly 65536 and a noise size 3 bytes over a multiple of
  // 1024.
  const Case cases[] = {
      {"empty", QByteArray()},      {"one", QByteArray("x")},
      {"block", NoiseBytes(65536)},  // exactly one input and sixteen output blocks
      {"megabyte", compressible},   {"noise", NoiseBytes(200 * 1024 + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    // The file is stored under sub/ yet read back from out/ directly, so extraction places it by
    // its name alone.
    MakeArchive(dir, dir.file("files.1"), {{QStringLiteral("sub/") + c.name, c.bytes, date}});
    ExtractAll(dir.file("files.1"), dir.file("out"));
    EXPECT_EQ(dir.read(QStringLiteral("out/") + c.name), c.bytes);
    EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("out/") + c.name)).lastModified(), date);
  }
}

TEST(Archive, TwoFilesLieInTheSharedLayout) {
  TestDir dir;
  const QDateTime date(QDate(2005, 1, 2), QTime(3, 4, 6));
  MakeArchive(dir, dir.file("files.1"),
              {{"a.txt", "hello", date}, {"lang/b.ini", QByteArray(300, 'b'), date}},
              TlzhCommand::lzcOverwrite, 7);
  const QByteArray bytes = dir.read("files.1");
  // The archive starts with a 5-byte header, a little-endian file count followed by a zero byte,
  // and each file header is 176 bytes.
  ASSERT_GT(bytes.size(), 5 + 2 * 176);
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData()), 2);
  EXPECT_EQ(bytes.at(4), 0);

  const TFileHeader first = HeaderAt(bytes, 5);
  EXPECT_EQ(first.Number, 1);
  EXPECT_EQ(first.PathText(), "a.txt");
  EXPECT_EQ(first.UnpackedSize, 5u);
  // The first header sits at 5 and its data right after it, at 181. NextHeader and PackedEnd both
  // point one past the data's last byte.
  EXPECT_EQ(first.DataStart, 5 + 176);
  EXPECT_EQ(first.NextHeader, first.LastByte + 1);
  EXPECT_EQ(first.PackedEnd, static_cast<quint32>(first.NextHeader));
  EXPECT_EQ(first.FirstPartition, 0);
  EXPECT_EQ(first.LastPartition, 0);
  // The tag is the 7 passed to MakeArchive.
  EXPECT_EQ(first.Tag, 7);
  // The date is stored as a TDateTime double.
  EXPECT_DOUBLE_EQ(first.DateTime, db::ToTDateTime(date));
  // The short string: length byte, text, zeros to the end of its field and the gap after it.
  EXPECT_EQ(bytes.at(5 + 24), 5);
  // Offsets count from the header at 5: the length byte is at 24, the text at 25 to 29, and zeros
  // run from 30 through 127.
  EXPECT_EQ(bytes.mid(5 + 25, 5), "a.txt");
  EXPECT_EQ(bytes.mid(5 + 30, 98), QByteArray(98, '\0'));
  // The gap bytes between fields must be zero as well.
  for (int gap : {4, 5, 6, 7, 17, 18, 19, 145, 146, 147, 173, 174, 175})
    EXPECT_EQ(bytes.at(5 + gap), 0) << gap;
  // The data is one zlib stream at level 9.
  const QByteArray stream = bytes.mid(first.DataStart, first.LastByte - first.DataStart + 1);
  EXPECT_EQ(static_cast<unsigned char>(stream.at(0)), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(stream.at(1)), 0xDA);
  // The output has room for exactly 5 bytes, and zlib's uncompress returns Z_OK only if the whole
  // stream fits in that room.
  uLongf n = 5;
  char out[5];
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &n,
                       reinterpret_cast<const Bytef*>(stream.constData()),
                       static_cast<uLong>(stream.size())),
            Z_OK);

  // The second header starts where the first one's NextHeader points, and its data starts 176
  // bytes later.
  const TFileHeader second = HeaderAt(bytes, first.NextHeader);
  EXPECT_EQ(second.Number, 2);
  EXPECT_EQ(second.PathText(), "lang/b.ini");
  // FileName is the last part of the path.
  EXPECT_EQ(second.FileName(), "b.ini");
  EXPECT_EQ(second.DataStart, first.NextHeader + 176);
  // As the last file, its NextHeader and PackedEnd equal the archive's size.
  EXPECT_EQ(second.NextHeader, bytes.size());
  EXPECT_EQ(second.PackedEnd, static_cast<quint32>(bytes.size()));
}

TEST(Archive, OnlyAddAppendsAfterTheFilesThere) {
  TestDir dir;
  MakeArchive(dir, dir.file("files.1"), {{"one", "1"}, {"two", "22"}});
  // lzcOnlyAdd appends a third file with tag 5 instead of rewriting, so the count at offset 0 goes
  // from 2 to 3.
  MakeArchive(dir, dir.file("files.1"), {{"three", "333"}}, TlzhCommand::lzcOnlyAdd, 5);
  const QByteArray bytes = dir.read("files.1");
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData()), 3);
  TYsflCompress a;
  a.SetCompressedFile(dir.file("files.1"));
  ASSERT_EQ(a.GetFileCount(), 3);
  EXPECT_EQ(a.GetFiles(2).FileName, "three");
  // Tag 5 finds index 2, the appended file.
  EXPECT_EQ(a.FindFileByTag(5), 2);
  ExtractAll(dir.file("files.1"), dir.file("out"));
  EXPECT_EQ(dir.read("out/one"), "1");
  EXPECT_EQ(dir.read("out/two"), "22");
  EXPECT_EQ(dir.read("out/three"), "333");
}

TEST(Archive, TagsOutsideTheTableAndOfAnEarlierArchiveFindNothing) {
  TestDir dir;
  MakeArchive(dir, dir.file("first.1"), {{"a", "a"}}, TlzhCommand::lzcOverwrite, 12);
  MakeArchive(dir, dir.file("second.1"), {{"b", "b"}}, TlzhCommand::lzcOverwrite, 0);
  TYsflCompress a;
  a.SetCompressedFile(dir.file("first.1"));
  a.ReadInformation();
  // Tag 12 finds file 0, while 2000, -1 and 13 find nothing.
  EXPECT_EQ(a.FindFileByTag(12), 0);
  for (int tag : {2000, -1, 13}) EXPECT_EQ(a.FindFileByTag(tag), -1) << tag;
  // Another partition of the same archive keeps what was read; another archive does not.
  a.SetCompressedFile(dir.file("FIRST.2"));
  EXPECT_EQ(a.Headers().Count(), 1);
  // After the switch and a read, only the second archive's own tag 0 is found.
  a.SetCompressedFile(dir.file("second.1"));
  a.ReadInformation();
  EXPECT_EQ(a.FindFileByTag(12), -1);
  EXPECT_EQ(a.FindFileByTag(0), 0);
  // Index 1 in a one-file archive fails with this text.
  EXPECT_EQ(ErrorText([&] { a.GetFiles(1); }),
            "Tried to access the 1th file. This file is not defined");
}

TEST(Archive, ABuildRefusesWhatItCouldNotReadBack) {
  TestDir dir;
  // 60 + 1 + 50 = 111 characters, over the 100 allowed.
  const QString longPath = QString(60, 'd') + '/' + QString(50, 'f');
  EXPECT_EQ(ErrorText([&] {
              MakeArchive(dir, dir.file("files.1"), {{longPath, "x"}});
            }),
            QStringLiteral("The path %1 is longer than 100 characters").arg(longPath));
  // A split archive has its headers back to back before the data: adding would break it.
  MakeArchive(dir, dir.file("files.1"), {{"a", NoiseBytes(100)}});
  TYsflCompress a;
  a.SetCompressedFile(dir.file("files.1"));
  // CopyToDisk writes a split copy under disk, which lzcOnlyAdd must then refuse.
  a.CopyToDisk(dir.file("disk"), "files.1");
  EXPECT_EQ(
      ErrorText([&] {
        MakeArchive(dir, dir.file("disk/files.1"), {{"b", "b"}}, TlzhCommand::lzcOnlyAdd);
      }),
      QStringLiteral("Cannot add files to the split archive %1").arg(dir.file("disk/files.1")));
}

TEST(Archive, SizeThatDiffersFromTheHeaderFailsWithItsText) {
  for (const quint32 stated : {9u, 11u}) {
    SCOPED_TRACE(stated);
    TestDir dir;
    MakeArchive(dir, dir.file("files.1"), {{"ten", "0123456789"}});
    QByteArray bytes = dir.read("files.1");
    // The 4 bytes at header offset 132 are set to 9 or 11, one under and one over the real 10.
    qToLittleEndian<quint32>(stated, bytes.data() + 5 + 132);
    dir.write("files.1", bytes);
    EXPECT_EQ(ErrorText([&] { ExtractAll(dir.file("files.1"), dir.file("out")); }),
              "The decompressed file's size does not match with the actual size of the file.  The "
              "file is ten");
    // The failed extraction leaves no file in out, hidden ones included.
    EXPECT_TRUE(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

TEST(Archive, AbortFromTheStatusEndsQuietlyThroughOnAborted) {
  TestDir dir;
  MakeArchive(dir, dir.file("files.1"), {{"big", NoiseBytes(100000)}});
  TYsflCompress a;
  a.SetCompressedFile(dir.file("files.1"));
  a.ExtractDirectory = dir.file("out");
  a.SetFilesToProcess({"big"});
  int aborted = 0;
  // The first status report sets Abort. Extract must then stop without throwing, call OnAborted
  // once and leave no output.
  a.OnStatus = [&](const TlzhFileStats&) { a.Abort = true; };
  a.OnAborted = [&] { ++aborted; };
  EXPECT_NO_THROW(a.Extract());
  EXPECT_EQ(aborted, 1);
  EXPECT_FALSE(QFile::exists(dir.file("out/big")));
}

TEST(Archive, AnExistingFileIsReplacedOnlyWhenTheComparisonSaysSo) {
  struct Case {
    int answer;
    bool replaced;
    bool error;
  };
  // Only kCompareReplace overwrites the old file. kCompareError makes Extract throw, and the other
  // answers keep the old file.
  for (const Case c : {Case{kCompareKeep, false, false}, Case{kCompareReplace, true, false},
                       Case{kCompareKeepToo, false, false}, Case{kCompareError, false, true}}) {
    SCOPED_TRACE(c.answer);
    TestDir dir;
    MakeArchive(dir, dir.file("files.1"), {{"f", "new"}});
    dir.write("out/f", "old");
    TYsflCompress a;
    a.SetCompressedFile(dir.file("files.1"));
    a.ExtractDirectory = dir.file("out");
    a.SetFilesToProcess({"f"});
    // owVersion asks CompareVersions about the existing file, and the mode must arrive as 2.
    a.Overwrite = TOverwriteType::owVersion;
    int mode = -1;
    a.CompareVersions = [&](const QString&, double, const QString&, int m) {
      mode = m;
      return c.answer;
    };
    if (c.error) {
      EXPECT_THROW(a.Extract(), EYsflCompress);
    } else {
      a.Extract();
    }
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(dir.read("out/f"), c.replaced ? "new" : "old");
  }
}

TEST(Archive, FileListReadsBackAndRefusesAShortFile) {
  TestDir dir;
  const QList<FileListRecord> records = {{10, 38000.5, "tolbi", "1.2"},
                                         {0, 1.25, QString(45, 'n'), QString(30, 'v')}};
  WriteCompressedFileList(dir.file("filelist.lst"), records);
  const QByteArray bytes = dir.read("filelist.lst");
  // The file is a 4-byte header plus 80 bytes per record.
  EXPECT_EQ(bytes.size(), 4 + 2 * 80);
  const QList<FileListRecord> back = ReadCompressedFileList(dir.file("filelist.lst"));
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0], records[0]);
  // Over-long fields are cut: 45 name characters become 39, and 30 version characters become 20.
  EXPECT_EQ(back[1].Name, QString(39, 'n'));
  EXPECT_EQ(back[1].Version, QString(20, 'v'));
  // A file holding the header, one record and 10 bytes of a second record is refused with this
  // text.
  dir.write("short.lst", bytes.left(4 + 80 + 10));
  EXPECT_EQ(ErrorText([&] { ReadCompressedFileList(dir.file("short.lst")); }),
            "Cannot read the remote list of files: " + dir.file("short.lst"));
}

}  // namespace
