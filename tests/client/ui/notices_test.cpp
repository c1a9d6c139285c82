/*
 * Tests the notices: where the cascade puts them and how wide they are, how they age and fade one
 * tick at a time until they are deleted, how they are freed by others or with the main window, and
 * the notices read from the message table. The fixture puts the cascade back at its first place
 * before each test and frees every open notice after it, so no test sees another's notices or
 * positions.
 */
#include "client/ui/notices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>

#include "client/l10n/language.h"
#include "client/l10n/languagesetting.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/features.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "platform/win/fakeregistry.h"

namespace {

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    NoticeCascadePosition().Reset();
    LayeredWindowsAvailable = true;
  }
  void TearDown() override {
    // Deleting notices and then flushing the deferred deletions leaves OpenNotices() empty for the
    // next test.
    for (TTntForm22* n : OpenNotices()) delete n;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LayeredWindowsAvailable = true;
    MessageTable.assign({});
  }
  // Ticks until `n` is gone; returns the number of ticks it took (-1 if it never went).
  int ticksUntilGone(TTntForm22* n, QList<int>* alphas = nullptr) {
    // The QPointer turns null once the notice is deleted, so the loop can tell when it went
    // without touching a freed object.
    QPointer<TTntForm22> p(n);
    for (int t = 1; t <= 100; ++t) {
      TickNotices();
      // Flushes deferred deletions so that a notice the tick closed is really gone before `p` is
      // checked.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (!p) return t;
      if (alphas) alphas->append(p->Alpha());
    }
    return -1;
  }
};

}  // namespace

TEST(NoticeCascade, PlacesOnAGivenScreen) {
  NoticeCascade c;
  const QSize screen(1024, 768), notice(200, 71);
  // Each step moves 120 to the right and 80 down (472,344 then 592,424); the later places come
  // back further left or higher, so the cascade stays on the 1024 x 768 screen.
  const QPoint expected[] = {{472, 344}, {592, 424}, {180, 504}, {300, 180}, {420, 260}};
  for (const QPoint& p : expected) EXPECT_EQ(c.Place(screen, notice), p);
  // Given places are used as they are and become the cascade position.
  EXPECT_EQ(c.Place(screen, notice, 10, 20), QPoint(10, 20));
  // 130,100 is the given 10,20 plus the usual step of 120,80.
  EXPECT_EQ(c.Place(screen, notice), QPoint(130, 100));
}

TEST(NoticeCascade, Widths) {
  // The wider label wins: text 200 plus 30 gives 230, title 200 plus 70 gives 270, since the
  // second argument is the title.
  EXPECT_EQ(NoticeCascade::NoticeWidth(200, 40), 230);
  EXPECT_EQ(NoticeCascade::NoticeWidth(20, 200), 270);  // long title, short text
  // A question box gives the title 50 more plus the title bar's buttons, and the text 30 (300 + 30
  // = 330).
  EXPECT_EQ(NoticeCascade::QuestionWidth(20, 200), 250 + NoticeCascade::kTitleBarButtons);
  EXPECT_EQ(NoticeCascade::QuestionWidth(300, 10), 330);
}

TEST_F(NoticeTest, ShowsAtTheCascadeWithTheWidthOfItsLabels) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  TTntForm22* a = ShowNotice(0, 0, "text", "a much longer title than the text", 18);
  EXPECT_EQ(a->width(), a->TntLabel1->width() + 70);
  EXPECT_EQ(a->height(), TTntForm22::kClientHeight);
  NoticeCascade expected;
  EXPECT_EQ(a->pos(), expected.Place(screen, a->size()));
  TTntForm22* b = ShowNotice(0, 0, "a text that is rather longer than its title", "t", 18);
  EXPECT_EQ(b->width(), b->TntLabel2->width() + 30);
  EXPECT_EQ(b->pos(), expected.Place(screen, b->size()));
  EXPECT_TRUE(a->isVisible());
  // A notice is shown without taking the focus.
  EXPECT_FALSE(a->isActiveWindow());
  EXPECT_EQ(OpenNotices().size(), 2);
}

TEST_F(NoticeTest, TextsFromOthersArePlainText) {
  TTntForm22* n = ShowNotice(0, 0, "<img src=x>", "<b>nick</b>", 18);
  EXPECT_EQ(n->TntLabel1->textFormat(), Qt::PlainText);
  EXPECT_EQ(n->TntLabel2->textFormat(), Qt::PlainText);
  EXPECT_EQ(n->TntLabel1->text(), "<b>nick</b>");
}

TEST_F(NoticeTest, LifetimeThenFadeInStepsOfForty) {
  QList<int> alphas;
  TTntForm22* n = ShowNotice(0, 0, "text", "title", 18);
  // With a lifetime of 18 the alpha stays 255 up to tick 18, then falls by 40 per tick down to 15
  // at tick 24; tick 25, which would take it below zero, deletes it.
  EXPECT_EQ(ticksUntilGone(n, &alphas), 25);
  EXPECT_EQ(alphas.mid(17), (QList<int>{255, 215, 175, 135, 95, 55, 15}));
  EXPECT_TRUE(OpenNotices().isEmpty());
}

TEST_F(NoticeTest, WithoutTranslucentWindowsClosesWhenTheLifetimeEnds) {
  LayeredWindowsAvailable = false;
  // With no translucent windows there is no fade: the notice goes on the tick after its lifetime,
  // 19 for 18 and 25 for 24.
  EXPECT_EQ(ticksUntilGone(ShowNotice(0, 0, "text", "title", 18)), 19);
  EXPECT_EQ(ticksUntilGone(ShowNotice(0, 0, "text", "title", 24)), 25);
}

TEST_F(NoticeTest, SeveralNoticesAgeIndependently) {
  LayeredWindowsAvailable = false;
  QPointer<TTntForm22> first = ShowNotice(0, 0, "1", "t", 2);
  for (int i = 0; i < 2; ++i) TickNotices();
  QPointer<TTntForm22> second = ShowNotice(0, 0, "2", "t", 2);
  TickNotices();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The first notice's lifetime of 2 ran out after its third tick; the second, shown later, has
  // had one tick and has 1 left.
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Lifetime(), 1);
  // A notice freed by someone else is simply forgotten.
  delete second.data();
  TickNotices();
  EXPECT_TRUE(OpenNotices().isEmpty());
}

TEST_F(NoticeTest, NoticeLineTakesTitleFromLineZero) {
  MessageTable.assign({"Notice", "one", "two"});
  TTntForm22* n = ShowNoticeLine(2);
  EXPECT_EQ(n->TntLabel1->text(), "Notice");
  EXPECT_EQ(n->TntLabel2->text(), "two");
  EXPECT_EQ(n->Lifetime(), 18);
  // ShowNoticeLine still opens a notice for a line past the table's end.
  TTntForm22* missing = ShowNoticeLine(95);  // a line the file lacks shows empty
  EXPECT_EQ(missing->TntLabel2->text(), "");
}

TEST_F(NoticeTest, MainWindowTimerItemTenRunsTheFade) {
  auto* w = new TTntForm1;
  // The pool's own timer is turned off so that only the 25 calls below tick the notices, as many
  // as a lifetime of 18 and its fade take.
  w->LMDTimerPool1->setMyEnabled(false);
  QPointer<TTntForm22> n = ShowNotice(0, 0, "text", "title", 18);
  for (int i = 0; i < 25; ++i) w->LMDTimerPool1->Timer1Timer();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(n);
  // Notices still open go with the main window.
  n = ShowNotice(0, 0, "text", "title", 18);
  delete w;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(n);
}

TEST_F(NoticeTest, StartUpLoadsTheStoredLanguageAndItsDirectXNotice) {
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  win::ScopedFakeRegistry registry;
  const int savedOem = OemCodePage;
  // Code page 950 goes with the language step choosing ChineseT; the saved value is put back at
  // the end.
  OemCodePage = 950;
  Features().life.Run(LifeStep::Language);
  EXPECT_EQ(CurrentLanguage, "ChineseT");
  EXPECT_EQ(ReadLanguageSetting(), "ChineseT");
  EXPECT_EQ(MessageTable.count(), 102);
  ShowNoticeLine(54);  // the notice of an old DirectX
  ASSERT_EQ(OpenNotices().size(), 1);
  EXPECT_EQ(OpenNotices().first()->TntLabel2->text(), MessageTable[54]);
  EXPECT_FALSE(MessageTable[54].isEmpty());
  OemCodePage = savedOem;
  QDir::setCurrent(QStringLiteral(TOLBRIN_SOURCE_DIR));
}
