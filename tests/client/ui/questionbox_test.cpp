#include "client/ui/questionbox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "client/ui/noticecascade.h"
#include "client/ui/windowplacement.h"
#include "platform/vcl/fakedesktop.h"

namespace {

// Runs `step` once the box's nested loop is running.
void whileAsking(std::function<void()> step) {
  QTimer::singleShot(0, std::move(step));
}

void tick(int n) {
  for (int i = 0; i < n; ++i) TickQuestionBoxes();
}

}  // namespace

TEST(QuestionBox, AnswersNoWhenTheCountdownRunsOut) {
  QPointer<TTntForm26> handle;
  int openAfter53 = -1;
  whileAsking([&] {
    tick(53);
    openAfter53 = handle && handle->isVisible();
    tick(1);
  });
  EXPECT_EQ(AskYesNo(&handle, "Accept the call?", "Notice 12345", 54), 7);
  EXPECT_EQ(openAfter53, 1);
  EXPECT_TRUE(handle.isNull());
  EXPECT_TRUE(OpenQuestionBoxes().isEmpty());
}

TEST(QuestionBox, YesButtonAnswersSix) {
  QPointer<TTntForm26> handle;
  whileAsking([&] { handle->SpeedButton1->click(); });
  EXPECT_EQ(AskYesNo(&handle, "q", "t", 120), 6);
  EXPECT_TRUE(handle.isNull());
}

TEST(QuestionBox, NoButtonAndCloseButtonAnswerSeven) {
  QPointer<TTntForm26> handle;
  whileAsking([&] { handle->SpeedButton2->click(); });
  EXPECT_EQ(AskYesNo(&handle, "q", "t", 120), 7);
  whileAsking([&] { handle->close(); });
  EXPECT_EQ(AskYesNo(&handle, "q", "t", 120), 7);
}

TEST(QuestionBox, ClosingFromElsewhereIsSafe) {
  QPointer<TTntForm26> handle;
  whileAsking([&] { delete handle.data(); });
  EXPECT_EQ(AskYesNo(&handle, "q", "t", 120), 7);
  EXPECT_TRUE(handle.isNull());
  whileAsking([] { CloseQuestionBoxes(); });
  EXPECT_EQ(AskYesNo(nullptr, "q", "t", 120), 7);
}

TEST(QuestionBox, ABoxFreedWhileItWaitsAnswersNoWithoutReadingItself) {
  auto* box = new TTntForm26("q", "t", 120);
  whileAsking([box] { delete box; });
  EXPECT_EQ(box->ShowModal(), TTntForm26::kNo);
}

TEST(QuestionBox, CountdownAtOrBelowZeroClosesOnTheFirstTick) {
  for (int countdown : {0, -5}) {
    whileAsking([] { tick(1); });
    EXPECT_EQ(AskYesNo(nullptr, "q", "t", countdown), 7) << countdown;
  }
}

TEST(QuestionBox, InnerBoxReturnsFirstAndOuterTimesOutMeanwhile) {
  QPointer<TTntForm26> outer, inner;
  int innerResult = 0;
  whileAsking([&] {
    whileAsking([&] {
      tick(3);  // the outer box's countdown ends while the inner one waits
      EXPECT_FALSE(outer->isVisible());
      inner->SpeedButton1->click();
    });
    innerResult = AskYesNo(&inner, "inner", "t", 120);
  });
  EXPECT_EQ(AskYesNo(&outer, "outer", "t", 3), 7);
  EXPECT_EQ(innerResult, 6);
}

// The window manager's title font, as a fake desktop gives it.
class QuestionBoxOnADesktop : public ::testing::Test {
 protected:
  vcl::FakeDesktop* fake =
      new vcl::FakeDesktop(QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024));
  vcl::ScopedDesktop desktop{std::unique_ptr<vcl::Desktop>(fake)};
};

TEST_F(QuestionBoxOnADesktop, LayoutFollowsItsLabels) {
  // Title letters smaller than the box's own: the box's measure of its title rules.
  fake->titleFont = QFont(QStringLiteral("sans"), 4);
  TTntForm26 box("a question", "a title that is much longer than the question", 10);
  const int w = box.width();
  EXPECT_EQ(w, box.TntLabel2->width() + 50 + NoticeCascade::kTitleBarButtons);
  EXPECT_EQ(box.SpeedButton1->x(), w / 2 - 48);
  EXPECT_EQ(box.SpeedButton2->x(), w / 2 + 8);
  EXPECT_EQ(box.SpeedButton1->size(), QSize(33, 22));
  EXPECT_FALSE(box.TntLabel2->isVisibleTo(&box));
  EXPECT_EQ(box.TntLabel1->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.windowTitle(), "a title that is much longer than the question");
  // The title bar's bold text fits beside a window manager's icon and three buttons (the call
  // question's title names the caller's number and nickname, the file offer's the size).
  QFont bold = box.font();
  bold.setBold(true);
  for (const char* title :
       {"Notice 10001 小明", "来电通知 10001 小明小明小明", "Receive file, size: 4294967295"}) {
    TTntForm26 call("?", QString::fromUtf8(title), 10);
    EXPECT_GE(call.width(), QFontMetrics(bold).horizontalAdvance(call.windowTitle()) + 110)
        << title;
  }
}

// The window manager writes the title in a font of its own: the box is as wide as that needs,
// and no wider than the work area.
TEST_F(QuestionBoxOnADesktop, WideEnoughForTheTitleInTheWindowManagersFontUpToTheWorkArea) {
  const QString title = QStringLiteral("Notice 10001 Newbie");
  for (int points : {8, 13, 20}) {
    fake->titleFont = QFont(QStringLiteral("sans"), points, QFont::Bold);
    TTntForm26 call(QStringLiteral("?"), title, 10);
    const QFontMetrics metrics(fake->titleFont);
    EXPECT_GE(call.width(), TitleBarWidth(fake->titleFont, title)) << points;
    // The title is read whole: room for it beside an icon and three buttons on each side.
    EXPECT_GE(call.width(), metrics.horizontalAdvance(title) + 6 * metrics.height()) << points;
  }
  // A larger font needs more room.
  fake->titleFont = QFont(QStringLiteral("sans"), 8, QFont::Bold);
  const int small = TitleBarWidth(fake->titleFont, title);
  fake->titleFont.setPointSize(16);
  EXPECT_GT(TitleBarWidth(fake->titleFont, title), small + 50);

  // A title wider than the work area: the box is as wide as the work area, less its frame.
  vcl::ScopedDesktop narrow(
      std::make_unique<vcl::FakeDesktop>(QRect(0, 0, 640, 480), QRect(0, 0, 640, 450)));
  TTntForm26 wide(QStringLiteral("?"), title + QString(200, QLatin1Char('M')), 10);
  const QMargins frame = ExpectedFrame(&wide);
  EXPECT_EQ(wide.width(), 640 - frame.left() - frame.right());
}

TEST(QuestionBox, ShowModalOfABoxDeletedWhileItWaitsAnswersNo) {
  // The box lives in storage of the test's own, so that what ShowModal would read of it after
  // it was deleted is known: a pattern that is neither answer.
  alignas(TTntForm26) unsigned char storage[sizeof(TTntForm26)];
  auto* box = new (storage) TTntForm26("q", "t", 120);
  whileAsking([&] {
    box->~TTntForm26();
    std::memset(storage, 0x5A, sizeof storage);
  });
  EXPECT_EQ(box->ShowModal(), TTntForm26::kNo);
}
