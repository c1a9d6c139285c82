// Split archives over partition files and the self-extracting setup's trailer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "archivefixture.h"
#include "setup/archive/archiveerrors.h"
#include "setup/archive/distributables.h"
#include "setup/archive/selfextract.h"

namespace {

// A disk that holds `room` bytes: writes past it are cut short, as on a full floppy.
class SmallDisk : public QFile {
 public:
  SmallDisk(const QString& path, qint64 room) : QFile(path), room_(room) {}

 protected:
  // Writes at most the room that is left and reports what went, so a write near the end is short
  // and a write on a full disk returns 0. A negative result from QFile is not counted as used.
  qint64 writeData(const char* data, qint64 len) override {
    const qint64 n = std::min(len, room_ - used_);
    if (n <= 0) return 0;
    const qint64 w = QFile::writeData(data, n);
    used_ += std::max<qint64>(w, 0);
    return w;
  }

 private:
  qint64 room_;
  qint64 used_ = 0;
};

// Splits dir/files.1 onto disks of `room` bytes in dir/disk1, dir/disk2 ...
void SplitOntoDisks(const TestDir& dir, qint64 room) {
  TYsflCompress a;
  a.SetCompressedFile(dir.file("files.1"));
  a.CreatePartitionFile = [room](const QString& path) -> std::unique_ptr<QIODevice> {
    auto f = std::make_unique<SmallDisk>(path, room);
    // Opened unbuffered, so each write reaches writeData at once and the short write is seen when
    // it happens, not at a flush.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return nullptr;
    return f;
  };
  // Called for disk 2, 3 and so on; it names the folder for the next partition and creates it.
  a.OnNewDisk = [&](int disk, QString& folder) {
    folder = dir.file(QStringLiteral("disk%1").arg(disk));
    QDir().mkpath(folder);
  };
  a.CopyToDisk(dir.file("disk1"), "files.1");
}

TEST(ArchivePartitions, DataSpanningTwoDisksExtractsThroughTheChange) {
  TestDir dir;
  const QByteArray first = NoiseBytes(30000, 1);
  const QByteArray second = NoiseBytes(30000, 2);
  MakeArchive(dir, dir.file("files.1"), {{"first", first}, {"second", second}});
  // Two 30000-byte noise files barely compress, so about 60000 bytes cannot fit on a 45000-byte
  // disk and the data crosses onto disk 2.
  SplitOntoDisks(dir, 45000);
  ASSERT_TRUE(QFile::exists(dir.file("disk2/files.2")));
  // Partition 1 holds both headers back to back, then the data.
  const QByteArray part1 = dir.read("disk1/files.1");
  EXPECT_EQ(part1.at(4), 1);
  const TFileHeader h1 = HeaderAt(part1, 5);
  const TFileHeader h2 = HeaderAt(part1, 5 + 176);
  // Headers are 176 bytes each and start at 5, so the second ends at 5 + 352, where the data
  // begins.
  EXPECT_EQ(h1.NextHeader, 5 + 176);
  EXPECT_EQ(h2.NextHeader, 5 + 2 * 176);
  EXPECT_EQ(h1.DataStart, 5 + 2 * 176);
  // The second file starts in partition 1 and ends in partition 2.
  EXPECT_EQ(h2.FirstPartition, 1);
  EXPECT_EQ(h2.LastPartition, 2);

  // The second disk sits in another folder: the reader asks for it.
  TYsflCompress a;
  a.SetCompressedFile(dir.file("disk1/files.1"));
  a.ExtractDirectory = dir.file("out");
  a.SetFilesToProcess({"first", "second"});
  QList<int> asked;
  // Only disk 2 lies in another folder, so the handler should be called exactly once and point the
  // reader at disk2.
  a.OnNewDisk = [&](int disk, QString& folder) {
    asked.append(disk);
    folder = dir.file(QStringLiteral("disk%1").arg(disk));
  };
  a.Extract();
  EXPECT_EQ(asked, QList<int>{2});
  EXPECT_EQ(dir.read("out/first"), first);
  EXPECT_EQ(dir.read("out/second"), second);
}

TEST(ArchivePartitions, AMissingDiskIsAskedForFourTimesThenFails) {
  TestDir dir;
  MakeArchive(dir, dir.file("files.1"), {{"f", NoiseBytes(30000)}});
  // 30000 noise bytes on 20000-byte disks need a second disk, whose partition is then deleted.
  SplitOntoDisks(dir, 20000);
  QFile::remove(dir.file("disk2/files.2"));
  for (const bool handler : {true, false}) {
    SCOPED_TRACE(handler);
    TYsflCompress a;
    a.SetCompressedFile(dir.file("disk1/files.1"));
    a.ExtractDirectory = dir.file("out");
    a.SetFilesToProcess({"f"});
    int asked = 0;
    // This handler leaves the folder unchanged, so each of the four tries looks in disk1 again,
    // and the error names disk1/files.2. Without a handler the reader fails with a different
    // message.
    if (handler) a.OnNewDisk = [&](int, QString&) { ++asked; };
    const QString text = ErrorText([&] { a.Extract(); });
    if (handler) {
      EXPECT_EQ(asked, 4);
      EXPECT_EQ(text, "Cannot open the compressed file " + dir.file("disk1/files.2"));
    } else {
      EXPECT_EQ(text, "Could not open the correct disk file 2");
    }
    // Either way Abort is set and out holds no file, hidden ones included.
    EXPECT_TRUE(a.Abort);
    EXPECT_TRUE(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

TEST(ArchivePartitions, AFullDiskWithoutANewDiskHandlerFails) {
  TestDir dir;
  MakeArchive(dir, dir.file("files.1"), {{"f", NoiseBytes(30000)}});
  TYsflCompress a;
  a.SetCompressedFile(dir.file("files.1"));
  a.CreatePartitionFile = [](const QString& path) -> std::unique_ptr<QIODevice> {
    auto f = std::make_unique<SmallDisk>(path, 10000);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return nullptr;
    return f;
  };
  // No OnNewDisk handler is set, so when 30000 bytes meet a 10000-byte disk the copy cannot
  // continue.
  EXPECT_EQ(ErrorText([&] { a.CopyToDisk(dir.file("disk1"), "files.1"); }),
            "There was no event handler for the OnNewDisk event, therefore no new disk could be "
            "inserted");
}

TEST(SelfExtract, TheTrailerNamesTheArchiveInsideTheSetup) {
  TestDir dir;
  MakeArchive(dir, dir.file("files.1"), {{"a", NoiseBytes(5000)}, {"b/c", "ccc"}});
  const QByteArray loader = NoiseBytes(3000, 9);
  const QByteArray setup1 = "setup-archive-bytes";
  const QByteArray files1 = dir.read("files.1");
  SelfExtractTrailer t;
  t.SelfExtracting = true;
  // Worked layout: the loader fills 0 to 2999, the 19-byte setup archive 3000 to 3018, and files.1
  // from 3019 to its last byte, followed by the 56-byte trailer.
  t.Setup1First = loader.size();
  t.Setup1Last = t.Setup1First + setup1.size() - 1;
  t.Files1First = t.Setup1Last + 1;
  t.Files1Last = t.Files1First + files1.size() - 1;
  const QByteArray trailer = t.Encode();
  ASSERT_EQ(trailer.size(), 56);
  // The first 16 bytes are a length byte, the 14-character marker and a NUL; bytes 32 to 55 are
  // zero.
  EXPECT_EQ(trailer.left(16), QByteArray("\x0eSELFEXTRACTING\0", 16));
  EXPECT_EQ(trailer.mid(32), QByteArray(24, '\0'));
  dir.write("setup", loader + setup1 + files1 + trailer);
  const auto offset = CompressOffsetOf(dir.file("setup"));
  ASSERT_TRUE(offset.has_value());
  EXPECT_EQ(*offset, t.Files1First);
  // Extracting from the found offset must give the same files as the standalone archive; b/c comes
  // out under its base name c.
  ExtractAll(dir.file("setup"), dir.file("inside"), *offset);
  ExtractAll(dir.file("files.1"), dir.file("beside"), 0);
  for (const char* name : {"a", "c"})
    EXPECT_EQ(dir.read(QStringLiteral("inside/") + name),
              dir.read(QStringLiteral("beside/") + name));

  // Beside the loader: offset 0.
  dir.write("plain", loader + SelfExtractTrailer{}.Encode());
  EXPECT_EQ(CompressOffsetOf(dir.file("plain")), 0);
}

TEST(SelfExtract, OffsetsOutsideTheFileAreNoTrailer) {
  TestDir dir;
  const QByteArray body(1000, 'x');
  struct Case {
    const char* name;
    qint32 s1, s1last, f1, f1last;
  };
  // The body is 1000 bytes and the trailer follows it. A valid range must stay inside the body, in
  // order and without overlap, and each case breaks one of these rules; 1000 is the trailer's
  // first byte.
  const Case cases[] = {
      {"past the end", 10, 20, 30, 5000},
      {"before the start", -5, 20, 30, 40},
      {"reversed", 10, 5, 30, 40},
      {"overlapping", 10, 40, 30, 50},
      {"into the trailer", 10, 20, 30, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelfExtractTrailer t;
    t.SelfExtracting = true;
    t.Setup1First = c.s1;
    t.Setup1Last = c.s1last;
    t.Files1First = c.f1;
    t.Files1Last = c.f1last;
    dir.write("setup", body + t.Encode());
    EXPECT_FALSE(CompressOffsetOf(dir.file("setup")).has_value());
  }
  // A file shorter than a trailer cannot hold one.
  dir.write("short", "SELF");
  EXPECT_FALSE(CompressOffsetOf(dir.file("short")).has_value());
}

}  // namespace

namespace {

TEST(Distributables, ABuildMovedOntoDisksInstallsFromThem) {
  TestDir dir;
  dir.write("stage/tolbi", NoiseBytes(30000, 3));
  dir.write("stage/language/English.ini", "[x]\na=1\n");
  dir.write("stage/database/user.dat", "left out");
  dir.write("bin/setup", "setup program");
  dir.write("bin/loader", "loader program");
  DistributableOptions o;
  o.folder = dir.file("build");
  o.program = dir.file("bin/setup");
  o.loader = dir.file("bin/loader");
  o.stage = dir.file("stage");
  // With database left out, files.1 holds only the two other staged files.
  o.exclude = {"database"};
  // Not self-extracting: setup is the loader followed by a trailer, and setup.1 and files.1 lie
  // beside it.
  o.selfExtracting = false;
  BuildDistributables(o);
  // Beside the loader: its trailer says so, and the archives lie next to it.
  EXPECT_EQ(CompressOffsetOf(dir.file("build/setup")), 0);
  EXPECT_EQ(dir.read("build/setup").left(14), "loader program");
  ExtractAll(dir.file("build/setup.1"), dir.file("setup1"));
  EXPECT_EQ(dir.read("setup1/setup"), "setup program");
  TYsflCompress main;
  main.SetCompressedFile(dir.file("build/files.1"));
  ASSERT_EQ(main.GetFileCount(), 2);
  EXPECT_EQ(main.GetFiles(0).FileName, "language/English.ini");
  EXPECT_EQ(main.GetFiles(1).FileName, "tolbi");

  QList<int> disks;
  // On 20000-byte disks the 30000-byte tolbi needs another disk; only disk 2 is expected to be
  // asked for, and the setup on disk1 keeps offset 0.
  MoveToFloppies(
      o, dir.file("disk1"),
      [&](int disk, QString& folder) {
        disks.append(disk);
        folder = dir.file(QStringLiteral("disk%1").arg(disk));
        QDir().mkpath(folder);
      },
      [](const QString& path) -> std::unique_ptr<QIODevice> {
        auto f = std::make_unique<SmallDisk>(path, 20000);
        if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return nullptr;
        return f;
      });
  EXPECT_EQ(disks, QList<int>{2});
  EXPECT_EQ(CompressOffsetOf(dir.file("disk1/setup")), 0);
  TYsflCompress fromDisks;
  fromDisks.SetCompressedFile(dir.file("disk1/files.1"));
  fromDisks.ExtractDirectory = dir.file("out");
  fromDisks.SetFilesToProcess({"tolbi"});
  // Extraction reads from the same disk folders that the move created.
  fromDisks.OnNewDisk = [&](int disk, QString& folder) {
    folder = dir.file(QStringLiteral("disk%1").arg(disk));
  };
  fromDisks.Extract();
  EXPECT_EQ(dir.read("out/tolbi"), dir.read("stage/tolbi"));
}

TEST(Distributables, ABuildWithoutItsProgramsNamesWhatIsMissing) {
  TestDir dir;
  dir.write("stage/a", "a");
  DistributableOptions o;
  o.folder = dir.file("build");
  o.stage = dir.file("stage");
  o.loader = dir.file("loader");
  auto text = [&] {
    try {
      BuildDistributables(o);
    } catch (const EInstallBuild& e) {
      return QString::fromStdString(e.what());
    }
    return QStringLiteral("(no error)");
  };
  // The checks fail in order: no program, a program that does not exist, then a missing loader.
  // Supplying each one reveals the next.
  EXPECT_EQ(text(), "Cannot create setup file. Executable is blank");
  o.program = dir.file("nosetup");
  EXPECT_EQ(text(), "TInstall: Cannot find the executable file " + dir.file("nosetup"));
  o.program = dir.write("setup", "s");
  EXPECT_EQ(text(), "The loader program " + dir.file("loader") + " was not found");
  // Turning off the loading program gives a refusal of its own, checked last.
  o.useLoadingProgram = false;
  EXPECT_EQ(text(),
            "Cannot build a stand alone executable if the UseLoadingProgram property of the "
            "TInstall is set to False");
}

}  // namespace
