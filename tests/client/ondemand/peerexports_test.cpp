// A damaged install without the peer session's libraries: the program's forwarding functions
// find neither, and a call's session refuses to start, again and again, without stopping
// anything; the reason is printed once for each library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "platform/peer/handshake.h"
#include "platform/peer/session.h"
#include "support/tempdir.h"

// The names the forwarding functions load, in place of the build's own (the test does not link
// the program's list of library files).
namespace util {
const char* EnetLibraryFile() {
  return "libenet-not-installed.so.7";
}
const char* SodiumLibraryFile() {
  return "libsodium-not-installed.so.23";
}
}  // namespace util

namespace peerexports_test {

struct Quiet : peer::Handler {};

TEST(PeerLibrariesMissing, SessionsRefuseToStartAndSayWhyOnce) {
  TestDir dir;
  const QString log = dir.file("stderr.txt");
  std::fflush(stderr);
  const int saved = ::dup(2);
  std::FILE* f = std::fopen(log.toLocal8Bit().constData(), "w");
  ASSERT_NE(f, nullptr);
  ::dup2(::fileno(f), 2);
  Quiet handler;
  for (int attempt = 0; attempt < 3; ++attempt) {
    peer::Session host(handler, peer::SessionOptions{});
    EXPECT_EQ(host.Host(0), peer::kErrNotReady) << attempt;
    peer::Session dialler(handler, peer::SessionOptions{});
    EXPECT_EQ(dialler.FindHost(QStringLiteral("127.0.0.1"), 4000, 0, 3, 10, nullptr),
              peer::kErrNotReady)
        << attempt;
  }
  EXPECT_FALSE(peer::handshake::Identity::Make().valid());
  { peer::handshake::Ephemeral unused; }  // its wipe needs no library
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(f);

  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray said = file.readAll();
  EXPECT_EQ(said.count("libenet-not-installed.so.7"), 1) << said.toStdString();
  EXPECT_EQ(said.count("libsodium-not-installed.so.23"), 1) << said.toStdString();
}

}  // namespace peerexports_test
