// The playback library: its nine exports before and after an open, the decoder it picks, the
// window it makes, and frames written into a shared frame buffer shown in that window.
#include "play/play.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <cstring>
#include <vector>

#include "platform/media/membuf.h"
#include "platform/media/videocompressor.h"
#include "play/decoderchoice.h"
#include "play/errorbox.h"
#include "play/player.h"

namespace play_test {

// A static counter and the process id make each name differ per call and per running process. In
// process 4321, the first call yields 4321p0 and the next 4321p1.
QString bufferName() {
  static int n = 0;
  return QStringLiteral("%1p%2").arg(getpid()).arg(n++);
}

// Counts the player's announcements that reach the owner window.
class Owner : public QWidget {
 public:
  // Both counters only grow, and the tests read them after pumping events.
  int graphEvents = 0;
  int keys = 0;

 protected:
  bool event(QEvent* e) override {
    // The type is cast to unsigned to compare it with the player's constant. Every event is still
    // passed on to QWidget.
    if (static_cast<unsigned>(e->type()) == kQvPlayerGraphEvent) ++graphEvents;
    if (e->type() == QEvent::KeyPress) ++keys;
    return QWidget::event(e);
  }
};

// Each round pumps queued events for up to 10 ms and then sleeps 2 ms, so the player's window
// keeps running. After 20 seconds it gives up with false, so an ASSERT fails instead of the test
// hanging.
template <class Pred>
bool waitFor(Pred pred) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

// A sender's side in one: frames of one flat colour, compressed and written as the receiver
// writes them.
class Writer {
 public:
  Writer(media::MemBuf& buf, int w, int h) : buf_(buf), w_(w), h_(h) {
    // The compressor is opened once and started with the input format before any SeqCompressFrame
    // call. I420 at 12 bits per pixel is a full luma plane plus two quarter-size chroma planes.
    enc_ = media::VideoCompressor::Open(media::kFourccVidc, media::kFourccWMV3);
    media::CompVars v;
    v.input.biWidth = w;
    v.input.biHeight = h;
    v.input.biBitCount = 12;
    v.input.biCompression = media::kFourccI420;
    enc_->SeqCompressFrameStart(v);
  }
  // Luma `y`, neutral chroma: a grey of that level.
  void Write(std::uint8_t y) {
    // The buffer is w*h*3/2 bytes, all 128. For 160 x 120 that is 19200 luma bytes plus 9600
    // chroma bytes, 28800 in all, and only the luma part is then set to y.
    std::vector<std::uint8_t> f(static_cast<size_t>(w_ * h_ * 3 / 2), 128);
    std::fill(f.begin(), f.begin() + w_ * h_, y);
    bool key = false;
    std::int32_t size = 0;
    const std::uint8_t* d = enc_->SeqCompressFrame(f.data(), media::kVideoFrameLimit, &key, &size);
    ASSERT_TRUE(d);
    // Each record is a 4-byte length in native byte order followed by that many compressed bytes.
    // The corruption test later writes a bare length in the same layout.
    QByteArray bf(4 + size, 0);
    std::memcpy(bf.data(), &size, 4);
    std::memcpy(bf.data() + 4, d, static_cast<size_t>(size));
    // Write must return 0, and Signal follows each record, as the corruption test also does after
    // its raw write.
    ASSERT_EQ(buf_.Write(bf.constData(), bf.size()), 0);
    buf_.Signal();
  }

 private:
  media::MemBuf& buf_;
  int w_, h_;
  std::unique_ptr<media::VideoCompressor> enc_;
};

// An owner of width x height and a buffer, with the player opened on them.
struct OpenPlayer {
  Owner owner;
  media::MemBuf buf{bufferName()};
  std::int32_t result;
  OpenPlayer(int w, int h) {
    owner.resize(w, h);
    // The name is held in a QByteArray so its bytes stay valid for the whole call. The result is
    // kept for the test to assert.
    const QByteArray name = buf.name().toLatin1();
    result = qvPlayOpen(&owner, name.constData(), "WMV3", w, h);
  }
};

class PlayLibrary : public ::testing::Test {
 protected:
  // The player is one instance shared by every test, so each test ends by closing it and clearing
  // the error box hook.
  void TearDown() override {
    qvPlayClose();
    play::SetErrorBoxHook(nullptr);
  }
};

TEST_F(PlayLibrary, EveryExportIsSafeWithoutAPlayer) {
  // Closing with nothing open must be harmless, both first and last. Every other export must
  // answer 0 or false when there is no player.
  qvPlayClose();
  EXPECT_EQ(qvPlayRun(), 0);
  EXPECT_EQ(qvPlayResize(100, 100), 0);
  EXPECT_EQ(qvPlayPropertyPage(), 0);
  EXPECT_FALSE(qvPlayGetFullScreen());
  EXPECT_EQ(qvPlayToggleFullScreen(), 0);
  EXPECT_EQ(qvPlayExitFullScreen(), 0);
  EXPECT_EQ(qvPlayHandleGraphEvent(), 0);
  qvPlayClose();
}

TEST(DecoderChoiceTest, TheLastNameWithTheTextInItsFirst115CharactersWins) {
  const QString pad(100, QLatin1Char('x'));
  struct Case {
    const char* what;
    QStringList names;
    int chosen;
  };
  // The searched text is 19 characters. After 90 'a's it ends at character 109, inside 115, so it
  // is found. After 100 'x's it ends at 119, so the result is -1. With several matches, the
  // highest index wins.
  const Case cases[] = {
      {"exact", {"Other", "WMVideo Decoder DMO"}, 1},
      {"inside a longer name", {"My WMVideo Decoder DMO v2", "Other"}, 0},
      {"within 115 characters", {QString(90, 'a') + "WMVideo Decoder DMO"}, 0},
      {"past 115 characters", {pad + "WMVideo Decoder DMO"}, -1},
      {"two matches: the last", {"WMVideo Decoder DMO", "x", "WMVideo Decoder DMO 2"}, 2},
      {"none", {"A", "B"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(play::ChooseDecoder(c.names), c.chosen);
  }
  // The decoders registered where the test runs must include a match.
  EXPECT_GE(play::ChooseDecoder(play::RegisteredDecoders()), 0);
}

TEST_F(PlayLibrary, OpenRefusesWhatItCannotPlay) {
  Owner owner;
  owner.resize(320, 240);
  struct Case {
    const char* what;
    QWidget* owner;
    const char* fourcc;
    int w, h;
    std::int32_t result;
  };
  const Case cases[] = {
      {"no owner", nullptr, "WMV3", 320, 240, kPlayPointer},
      {"zero width", &owner, "WMV3", 0, 240, kPlayInvalidArg},
      {"odd height", &owner, "WMV3", 320, 241, kPlayInvalidArg},
      {"huge", &owner, "WMV3", 65535, 65535, kPlayInvalidArg},
      {"negative", &owner, "WMV3", -320, 240, kPlayInvalidArg},
      {"another label", &owner, "MJPG", 320, 240, kPlayCannotRender},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(qvPlayOpen(c.owner, "nobuffer", c.fourcc, c.w, c.h), c.result);
    // A refused open must leave the player at state 0 and, after a close, with no window.
    EXPECT_EQ(play::Player::Instance().State(), 0);
    qvPlayClose();
    EXPECT_EQ(play::Player::Instance().Window(), nullptr);
  }
}

TEST_F(PlayLibrary, AnOpenPlayerFillsItsOwnerAndASecondOpenReplacesIt) {
  OpenPlayer o(320, 240);
  ASSERT_EQ(o.result, 0);
  Owner& owner = o.owner;
  const QByteArray name = o.buf.name().toLatin1();
  play::Player& p = play::Player::Instance();
  // The test expects state 2 and these two filter names after a successful open.
  EXPECT_EQ(p.State(), 2);
  EXPECT_EQ(p.FilterNames(), (QStringList{"DivX Source", "DivX Decompress"}));
  ASSERT_TRUE(p.Window());
  EXPECT_EQ(p.Window()->parentWidget(), &owner);
  EXPECT_EQ(p.Window()->WindowStyle(), 0x42000000u);
  EXPECT_EQ(p.Window()->geometry(), QRect(0, 0, 320, 240));
  EXPECT_FALSE(p.Window()->isHidden());
  EXPECT_EQ(owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), p.Window());
  EXPECT_EQ(qvPlayResize(200, 100), 0);
  // Resizing to 200 x 100 leaves the window one pixel short on each side: 199 x 99.
  EXPECT_EQ(p.Window()->geometry(), QRect(0, 0, 199, 99));

  // A second open on the same owner at 640 x 480 replaces the player. Once events are processed,
  // exactly one video window remains.
  ASSERT_EQ(qvPlayOpen(&owner, name.constData(), "WMV3", 640, 480), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(owner.findChildren<play::VideoWindow*>().size(), 1);
  qvPlayClose();
  // Closing removes the window from the owner at once, and a second close is harmless.
  EXPECT_TRUE(owner.findChildren<play::VideoWindow*>().isEmpty());
  qvPlayClose();
}

TEST_F(PlayLibrary, FramesInTheBufferAreShownAndARingCorruptionIsReported) {
  OpenPlayer o(160, 120);
  ASSERT_EQ(o.result, 0);
  Owner& owner = o.owner;
  media::MemBuf& buf = o.buf;
  owner.show();
  play::Player& p = play::Player::Instance();
  Writer writer(buf, 160, 120);
  // The test sends five grey frames at luma 200 and waits for five shown pictures and the first
  // graph event before grabbing.
  for (int i = 0; i < 5; ++i) writer.Write(200);
  ASSERT_TRUE(waitFor([&] { return p.PicturesShown() >= 5; }));
  ASSERT_TRUE(waitFor([&] { return owner.graphEvents >= 1; }));  // the first picture
  QCoreApplication::processEvents();
  const QImage shown = p.Window()->grab().toImage();
  // The centre pixel is compared loosely: red within 25 of 230, and green within 10 of red, since
  // a grey has near-equal channels.
  const QColor c = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  EXPECT_NEAR(c.red(), 230, 25);  // luma 200 is a light grey
  EXPECT_NEAR(c.green(), c.red(), 10);
  // Handling the pending graph events still returns 0.
  EXPECT_EQ(qvPlayHandleGraphEvent(), 0);

  // A length no writer writes, then a frame after the ring was emptied: both survive.
  const std::int32_t bad = 5000000;
  // Only the length is written, with no data after it. Once the reader has drained the ring, Reset
  // empties it before the good frames follow.
  ASSERT_EQ(buf.Write(&bad, 4), 0);
  buf.Signal();
  ASSERT_TRUE(waitFor([&] { return buf.Count() == 0; }));
  buf.Reset();
  const std::uint64_t before = p.PicturesShown();
  for (int i = 0; i < 3; ++i) writer.Write(40);
  // Three darker frames must still be shown after the bad record.
  ASSERT_TRUE(waitFor([&] { return p.PicturesShown() >= before + 3; }));
  // Every queued event is drained, and the ring-skip event must be among them.
  bool skipped = false;
  play::PlayEvent e;
  while (p.Events().GetEvent(&e)) skipped |= e.code == play::kEventRingSkipped;
  EXPECT_TRUE(skipped);
}

TEST_F(PlayLibrary, FullScreenLeavesTheOwnerAndHandsKeysBack) {
  OpenPlayer o(320, 240);
  ASSERT_EQ(o.result, 0);
  Owner& owner = o.owner;
  play::VideoWindow* w = play::Player::Instance().Window();
  // Toggling makes the window top-level. While it is full screen, its key events go to the owner,
  // as the Escape press counted by the owner shows.
  EXPECT_EQ(qvPlayToggleFullScreen(), 0);
  EXPECT_TRUE(qvPlayGetFullScreen());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->MessageDrain(), &owner);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &esc);
  EXPECT_EQ(owner.keys, 1);
  // Leaving full screen restores the owner as parent, the 320 x 240 geometry and no drain. Leaving
  // again returns 0.
  EXPECT_EQ(qvPlayExitFullScreen(), 0);
  EXPECT_FALSE(qvPlayGetFullScreen());
  EXPECT_EQ(w->parentWidget(), &owner);
  EXPECT_EQ(w->geometry(), QRect(0, 0, 320, 240));
  EXPECT_EQ(w->MessageDrain(), nullptr);
  EXPECT_EQ(qvPlayExitFullScreen(), 0);
}

TEST_F(PlayLibrary, ThePropertyPageShowsTheDecoderOverItsOwner) {
  OpenPlayer o(320, 240);
  ASSERT_EQ(o.result, 0);
  Owner& owner = o.owner;
  QWidget* seenParent = nullptr;
  QString text;
  // The hook receives the dialog and records its parent and every label's text. It is removed
  // before the checks.
  play::Player::Instance().SetPropertyFrameHook([&](QDialog* d) {
    seenParent = d->parentWidget();
    for (auto* l : d->findChildren<QLabel*>()) text += l->text() + "\n";
  });
  EXPECT_EQ(qvPlayPropertyPage(), 0);
  play::Player::Instance().SetPropertyFrameHook(nullptr);
  EXPECT_EQ(seenParent, &owner);
  EXPECT_TRUE(text.contains("WMVideo Decoder DMO"));
  // The labels must name the decoder and the 320 x 240 size.
  EXPECT_TRUE(text.contains("320 x 240"));
}

TEST(PlayErrorTest, TheCodeIsPrintedInHexAndTheTextIsBounded) {
  // %x renders the code as hex digits in place of the format's conversion.
  EXPECT_EQ(play::FormatPlayError("FAILED(hr=0x%x) in g_pVW->get_FullScreenMode(&lMode)\n",
                                  kPlayNotConnected),
            QStringLiteral("FAILED(hr=0x80040209) in g_pVW->get_FullScreenMode(&lMode)\n"));
  std::string longFormat(2000, 'a');
  longFormat += "%x";
  // A 2000-character format is cut so that the text is one character short of kErrorTextLimit.
  EXPECT_EQ(play::FormatPlayError(longFormat.c_str(), 1).size(), play::kErrorTextLimit - 1);
}

}  // namespace play_test
