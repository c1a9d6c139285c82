/*
 * Exercises the debug output form TTntForm3 and the DebugLog calls that feed its two lists, upper
 * and lower. Each list is emptied by a double click on its own memo or by Clear. Lines logged
 * before the form shows are kept and shown once it does, and past kMaxLines the oldest lines drop
 * out. Lines from worker threads reach the lists in order after the event loop runs and
 * FlushDebugLog is called. DebugWordRecognizer counts completions of a word typed with three
 * modifier flags held, and InstallDebugWordHook feeds it key releases so that the form opens on
 * the word's last letter.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <thread>

#include "client/ui/debuglogwindow.h"
#include "client/ui/debugword.h"
#include "platform/vcl/application.h"

namespace {

// Each test gets a fresh form in TntForm3 and deletes it afterwards through data(), so no lines or
// shown state carry over between tests.
class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override { TntForm3 = new TTntForm3; }
  void TearDown() override { delete TntForm3.data(); }
};

}  // namespace

TEST_F(DebugLogTest, DoubleClickEmptiesOnlyThatList) {
  DebugLog("upper");
  DebugLog("lower", DebugMemo::Lower);
  EXPECT_EQ(TntForm3->Lines(DebugMemo::Upper), QStringList{"upper"});
  // A QPlainTextEdit takes mouse input on its viewport, so the double click goes there.
  QTest::mouseDClick(TntForm3->TntMemo1()->viewport(), Qt::LeftButton);
  EXPECT_TRUE(TntForm3->Lines(DebugMemo::Upper).isEmpty());
  EXPECT_EQ(TntForm3->Lines(DebugMemo::Lower), QStringList{"lower"});
  QTest::mouseDClick(TntForm3->TntMemo2()->viewport(), Qt::LeftButton);
  EXPECT_TRUE(TntForm3->Lines(DebugMemo::Lower).isEmpty());
}

TEST_F(DebugLogTest, LinesLoggedBeforeTheWindowFirstShowsAreInItsListsThen) {
  DebugLog("first");
  DebugLog("lower", DebugMemo::Lower);
  TntForm3->Clear(DebugMemo::Upper);  // as a call's signalling does, before any list is made
  DebugLog("second\nthird");
  TntForm3->show();
  DebugLog("fourth");
  // "first" was cleared, and the message holding a newline shows as two lines.
  EXPECT_EQ(TntForm3->TntMemo1()->toPlainText(), "second\nthird\nfourth");
  EXPECT_EQ(TntForm3->TntMemo2()->toPlainText(), "lower");
  EXPECT_TRUE(TntForm3->TntMemo1()->isVisible());
  EXPECT_EQ(TntForm3->Lines(DebugMemo::Upper), (QStringList{"second", "third", "fourth"}));
}

TEST_F(DebugLogTest, KeepsTheNewestLinesUpToTheLimit) {
  // Five more lines than the limit are logged, so "0" to "4" drop out and the list runs from "5"
  // to the number kMaxLines + 4.
  for (int i = 0; i < TTntForm3::kMaxLines + 5; ++i) DebugLog(QString::number(i));
  const QStringList lines = TntForm3->Lines(DebugMemo::Upper);
  ASSERT_EQ(lines.size(), TTntForm3::kMaxLines);
  EXPECT_EQ(lines.first(), "5");
  EXPECT_EQ(lines.last(), QString::number(TTntForm3::kMaxLines + 4));
}

TEST_F(DebugLogTest, LinesFromOtherThreadsArriveInOrderOnTheMainThread) {
  std::thread a([] {
    for (int i = 0; i < 200; ++i) DebugLog(QStringLiteral("a%1").arg(i));
  });
  std::thread b([] {
    for (int i = 0; i < 200; ++i) DebugLog(QStringLiteral("b%1").arg(i), DebugMemo::Lower);
  });
  a.join();
  b.join();
  // The lines logged from the threads reach the lists only after pending events are processed and
  // the log is flushed, so both happen before the read; the order within each thread is kept.
  QCoreApplication::processEvents();
  FlushDebugLog();
  const QStringList upper = TntForm3->Lines(DebugMemo::Upper);
  const QStringList lower = TntForm3->Lines(DebugMemo::Lower);
  ASSERT_EQ(upper.size(), 200);
  ASSERT_EQ(lower.size(), 200);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(upper[i], QStringLiteral("a%1").arg(i));
    EXPECT_EQ(lower[i], QStringLiteral("b%1").arg(i));
  }
}

TEST_F(DebugLogTest, LinesAreShownAsTheyStand) {
  // Markup is shown literally, not rendered.
  DebugLog("<b>not bold</b>");
  EXPECT_EQ(TntForm3->TntMemo1()->toPlainText(), "<b>not bold</b>");
  EXPECT_TRUE(TntForm3->TntMemo1()->isReadOnly());
  EXPECT_EQ(TntForm3->TntMemo1()->height(), 201);
  EXPECT_EQ(TntForm3->windowTitle(), QString::fromUtf8("调试输出"));
}

TEST(DebugWord, TypedWithTheThreeKeysHeld) {
  const struct {
    const char* typed;
    bool allHeld;
    int completions;
  } cases[] = {
      {"DOZIR", true, 1},  {"XXDOZIR", true, 1},    {"DODOZIR", true, 1},   {"DOZI", true, 0},
      {"DOZIR", false, 0}, {"DOZIRDOZIR", true, 2}, {"DOZIDOZIR", true, 1}, {"dozir", true, 0},
  };
  for (const auto& c : cases) {
    DebugWordRecognizer r;
    int completions = 0;
    for (const char* p = c.typed; *p; ++p)
      completions += r.KeyUp(static_cast<unsigned char>(*p), c.allHeld, c.allHeld, c.allHeld);
    EXPECT_EQ(completions, c.completions) << c.typed;
    // After every case, the buffer is shorter than the word.
    EXPECT_LT(r.Buffer().size(), r.Word().size()) << c.typed;
  }
  DebugWordRecognizer r;
  EXPECT_FALSE(r.KeyUp('D', true, true, false));  // Ctrl not held: not added
  EXPECT_TRUE(r.Buffer().isEmpty());
}

TEST_F(DebugLogTest, HookOpensTheWindowWhenTheWordIsTyped) {
  const int id = InstallDebugWordHook();
  ASSERT_NE(id, 0);
  QWidget target;
  target.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  const auto held = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  // The first four letters do not open the form; the R release completes the word and does.
  for (Qt::Key k : {Qt::Key_D, Qt::Key_O, Qt::Key_Z, Qt::Key_I}) {
    QTest::keyPress(target.windowHandle(), k, held);
    QTest::keyRelease(target.windowHandle(), k, held);
  }
  EXPECT_FALSE(TntForm3->isVisible());
  QTest::keyPress(target.windowHandle(), Qt::Key_R, held);
  QTest::keyRelease(target.windowHandle(), Qt::Key_R, held);
  EXPECT_TRUE(TntForm3->isVisible());
  // The hook is removed so that key events in later tests do not reach it.
  vcl::Application::instance()->removeHook(id);
}
