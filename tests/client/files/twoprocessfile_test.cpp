// A file sent to a second client process over a real peer session on loopback: the other
// process takes it with the client's own transfer, then resumes a partial copy of it.
#include <gtest/gtest.h>

#include "callstestutil.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/files/filelink.h"
#include "client/seam/features.h"
#include "client/video/videostate.h"
#include "filepair.h"
#include "support/pipedchild.h"
#include "support/tempdir.h"

namespace twoprocessfile_test {

using callstest::PumpUntil;

class TwoProcessFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    PeerState.peerTimeoutMs = 3000;
    ui.core = &core;
    PeerPacketTable& t = PeerPackets();
    t.Clear();
    for (char letter : {'F', 'f', 'A'})
      t.SetCommand(letter, [this](const PeerPacketRef& p) {
        const PeerPacketView v = ReadPeerPacket(p.data, p.size);
        core.CommandReceived(v.payload, static_cast<std::size_t>(v.n));
      });
    peer = std::make_unique<PipedChild>(
        TOLBRIN_FILE_PEER,
        std::vector<std::string>{"10001", "10002", receiveDir.path().toStdString()});
  }
  void TearDown() override {
    core.CloseAll();
    peer.reset();
    ClosePeerSession(true);
    ResetClientState();
    PeerPackets().Clear();
    Features().Reinstall();
  }
  bool Connect() {
    const QByteArray line = QByteArray::fromStdString(peer->ReadLine(callstest::kWaitMs));
    const auto port = line.startsWith("port ") ? line.mid(5).toUShort() : 0;
    if (port == 0) return false;
    PeerChannelSetup s = callstest::ClientSetup(&client);
    s.ownName = QStringLiteral("10002");
    s.expectedPeer = QStringLiteral("10001");
    PeerState.sessionOpen = true;
    if (!InitPeerSession(s)) return false;
    if (FindPeerHost(QStringLiteral("127.0.0.1"), QString::number(port), 0) < 0) return false;
    if (!PumpUntil([&] {
          ConnectFoundHost();
          return PeerPlayerCount() == 2;
        }))
      return false;
    PeerState.inCall = true;
    return true;
  }
  // Offers `path` and pumps by hand until the transfer has ended on this side and the other
  // process's copy holds `expected`.
  bool SendAndWait(const QString& path, const QByteArray& expected) {
    ui.fileToSend = path;
    core.sender.Offer();
    if (!core.sender.OfferPending()) return false;
    return PumpUntil([&] {
      core.sender.Pump();
      // The video sender is told to wait while the file goes.
      if (core.sender.Sending()) videoHeldBack = videoHeldBack && Video.fileSending;
      return !core.sender.OfferPending() && !core.sender.Sending() &&
             receiveDir.read(QStringLiteral("data.bin")) == expected;
    });
  }

  TestDir sendDir, receiveDir;
  std::unique_ptr<PipedChild> peer;
  callstest::PostSink client{true};
  filepair::ScriptedUi ui;
  FileTransfer core{PeerFileLink(), ui};
  bool videoHeldBack = true;
};

TEST_F(TwoProcessFile, AFileArrivesWholeAndAPartialCopyIsResumed) {
  ASSERT_TRUE(Connect());
  const QByteArray bytes = filepair::Pattern(250001, 5);
  const QString path = sendDir.write(QStringLiteral("data.bin"), bytes);
  ASSERT_TRUE(SendAndWait(path, bytes));
  EXPECT_TRUE(ui.notices.empty());

  // The copy loses its end; offered again, the other process resumes from what it has.
  ASSERT_TRUE(QFile::resize(receiveDir.file(QStringLiteral("data.bin")), 100000));
  ui.sendPositions.clear();
  ASSERT_TRUE(SendAndWait(path, bytes));
  ASSERT_GE(ui.sendPositions.size(), 1u);
  EXPECT_EQ(ui.sendPositions[0], 100000u);  // where the accept said to start
  EXPECT_TRUE(ui.notices.empty());
  EXPECT_TRUE(videoHeldBack);
  EXPECT_FALSE(Video.fileSending);
}

}  // namespace twoprocessfile_test
