#include "platform/win/atomicfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>

#include "support/tempdir.h"

namespace {

unsigned modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xffffffffu;
  return st.st_mode & 07777;
}

// Sets the process umask for the life of a test and puts the old one back.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t m) : saved_(::umask(m)) {}
  ~UmaskScope() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST(AtomicFile, NewFilesGetTheUmaskModeAndOthersKeepOrTakeTheirs) {
  TestDir dir;
  {
    UmaskScope u(022);
    const QString a = dir.file("a.txt");
    ASSERT_TRUE(win::WriteFileAtomically(a, "one"));
    EXPECT_EQ(modeOf(a), 0644u);
  }
  {
    UmaskScope u(077);
    const QString b = dir.file("b.txt");
    ASSERT_TRUE(win::WriteFileAtomically(b, "two"));
    EXPECT_EQ(modeOf(b), 0600u);
  }
  UmaskScope u(022);
  // An explicit mode wins over the umask, also for a file that exists with another mode.
  const QString c = dir.file("c.txt");
  ASSERT_TRUE(win::WriteFileAtomically(c, "three", 0600));
  EXPECT_EQ(modeOf(c), 0600u);
  ASSERT_TRUE(win::WriteFileAtomically(c, "three again", 0640));
  EXPECT_EQ(modeOf(c), 0640u);
  // Without one, an existing file keeps the mode it has.
  ASSERT_EQ(::chmod(QFile::encodeName(c).constData(), 0604), 0);
  ASSERT_TRUE(win::WriteFileAtomically(c, "four"));
  EXPECT_EQ(modeOf(c), 0604u);
  EXPECT_EQ(dir.read("c.txt"), QByteArray("four"));
  // No temporary file is left beside the targets.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Files that another thread creates while atomic writes run get the mode the umask gives:
// the writes never change the process umask, not even for a moment.
TEST(AtomicFile, WritesNeverChangeTheUmaskOfOtherThreads) {
  TestDir dir;
  UmaskScope u(022);
  std::atomic<bool> done{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    // Each write makes a new file: the case whose mode comes from the umask.
    for (int i = 0; i < 1000 && !done; ++i) {
      const QString target = dir.file(QStringLiteral("target%1.txt").arg(i));
      if (!win::WriteFileAtomically(target, QByteArray::number(i))) break;
      writes = i + 1;
    }
    done = true;
  });
  const QByteArray probe = QFile::encodeName(dir.file("probe"));
  int created = 0;
  int wrongMode = 0;
  while (!done) {
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) break;
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    ::unlink(probe.constData());
    ++created;
    if ((st.st_mode & 0777) != 0644) {
      ++wrongMode;
      done = true;  // one is enough to show it
    }
  }
  done = true;
  writer.join();
  EXPECT_EQ(wrongMode, 0) << "a file created during " << writes.load()
                          << " atomic writes got the mode of umask 0";
  EXPECT_GT(created, 0);
  EXPECT_GT(writes.load(), 0);
}

}  // namespace
