// The search results window: the pages it shows, the cursor the mouse moves, the commands on
// the cursor's row and the menu's row, the buttons that page and search, and its part in a
// change of account.
#include "client/search/resultswindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "client/frames/searchframes.h"
#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/sessionreset.h"
#include "client/roles/searchresults.h"
#include "client/seam/role.h"
#include "client/search/resultgrid.h"
#include "client/search/searchwindow.h"
#include "client/session/session.h"
#include "client/store/programfolder.h"
#include "platform/win/fakeregistry.h"
#include "searchfixture.h"

namespace resultswindow_test {

// Drives the results grid with real mouse events on its viewport. The grid counts the heading as
// row 0, so result row n is model row n - 1 while grid()->Row() reports n.
class ResultsWindowTest : public SearchFixture {
 protected:
  ResultGrid* grid() const { return TntForm9->DrawGrid1; }
  // The centre of grid row `row` (1 = the first result) in the grid's viewport.
  QPoint rowCentre(int row) const {
    return grid()->visualRect(grid()->model()->index(row - 1, 1)).center();
  }
  void press(int row, Qt::MouseButton button) {
    QTest::mousePress(grid()->viewport(), button, Qt::NoModifier, rowCentre(row));
    QTest::mouseRelease(grid()->viewport(), button, Qt::NoModifier, rowCentre(row));
  }
  // A right press on the row, then the menu as the window system opens it.
  void openMenuOn(int row) {
    press(row, Qt::RightButton);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, rowCentre(row),
                           grid()->viewport()->mapToGlobal(rowCentre(row)));
    QApplication::sendEvent(grid()->viewport(), &menu);
  }
  // Hiding the menu lets a test trigger its actions afterwards, as if one had been chosen.
  void closeMenu() { TntForm9->TntPopupMenu1->hide(); }
};

TEST_F(ResultsWindowTest, APageShowsTheWindowWithOneRowPerResultAndTheHeading) {
  Arrive(Users(15));
  ASSERT_TRUE(TntForm9);
  EXPECT_TRUE(TntForm9->isVisible());
  // Fifteen results plus the heading give 16 rows, and model row 14 holds user 15.
  EXPECT_EQ(grid()->RowCount(), 16);
  EXPECT_EQ(grid()->model()->index(14, 0).data().toString(), QStringLiteral("20015"));
  EXPECT_EQ(grid()->model()->index(14, 1).data().toString(), QStringLiteral("user 15"));
  EXPECT_EQ(grid()->horizontalHeader()->height(), 16);
  EXPECT_EQ(grid()->rowHeight(0), 16);
  const int widths[] = {77, 77, 93, 29, 31, 29, 28, 29, 214};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(grid()->columnWidth(c), widths[c]) << c;

  Arrive({});
  EXPECT_EQ(grid()->RowCount(), 2);  // the heading and one empty row
  EXPECT_TRUE(grid()->model()->index(0, 0).data().toString().isEmpty());
  EXPECT_EQ(TntForm9->size(), QSize(579, 310));
}

// Triggering N1 after the menu closes asks for row 3's user; settle runs the queued command before
// the log is read.
TEST_F(ResultsWindowTest, ARightPressSelectsItsRowBeforeTheMenuActs) {
  Arrive(Users(5));
  openMenuOn(3);
  EXPECT_EQ(grid()->Row(), 3);
  EXPECT_EQ(TntForm9->SelectedNumber(), 20003);
  closeMenu();
  TntForm9->N1->trigger();
  settle();
  EXPECT_EQ(log.lines, QStringList{"friend 20003"});
}

TEST_F(ResultsWindowTest, APressOfAnyButtonMovesTheCursorButNotOnTheHeadingOrBelowTheRows) {
  Arrive(Users(4));
  // Left, middle and right presses each move the cursor to the pressed row.
  for (auto [button, row] : {std::pair{Qt::LeftButton, 2}, std::pair{Qt::MiddleButton, 4},
                             std::pair{Qt::RightButton, 1}}) {
    press(row, button);
    EXPECT_EQ(grid()->Row(), row) << button;
  }
  // With the cursor on row 3, a press on the heading and a press at y = 84 must both leave it
  // there. The second press lies below the four 16-pixel rows, which end at y = 64.
  press(3, Qt::LeftButton);
  QHeaderView* heading = grid()->horizontalHeader();
  QTest::mousePress(heading->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
  QTest::mouseRelease(heading->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
  QTest::mousePress(grid()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(40, 5 * 16 + 4));
  EXPECT_EQ(grid()->Row(), 3);
}

TEST_F(ResultsWindowTest, EachCommandActsOnTheCursorsRowWithThatRowsFields) {
  QList<FoundUser> users = Users(3);
  // Row 2 gets its own number, nickname and portrait 7, so each logged line shows which row's
  // fields a command used.
  users[1] = {30002, QString::fromUtf8("小红"), 7};
  Arrive(users);
  press(2, Qt::LeftButton);
  TTntForm9& w = *TntForm9;
  const struct {
    std::function<void()> run;
    QStringList expected;
  } commands[] = {
      {[&] { w.TntSpeedButton2->click(); }, {"friend 30002"}},
      {[&] { w.TntSpeedButton3->click(); }, {QString::fromUtf8("chat 30002 小红 7")}},
      {[&] { w.TntSpeedButton4->click(); }, {QString::fromUtf8("call 30002 小红")}},
      {[&] { w.TntSpeedButton5->click(); }, {"current 30002", "profile"}},
      {[&] { QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(2)); },
       {QString::fromUtf8("chat 30002 小红 7")}},
      {[&] {
         // TntPopupMenu1Popup runs first, as when the menu opens, before the item is triggered.
         w.TntPopupMenu1Popup();
         w.N3->trigger();
       },
       {QString::fromUtf8("chat 30002 小红 7")}},
      {[&] {
         w.TntPopupMenu1Popup();
         w.N4->trigger();
       },
       {QString::fromUtf8("call 30002 小红")}},
      {[&] {
         w.TntPopupMenu1Popup();
         w.N6->trigger();
       },
       {"current 30002", "profile"}},
  };
  for (const auto& c : commands) {
    // The log is cleared before each command so each expectation holds only that command's lines.
    log.lines.clear();
    c.run();
    settle();
    EXPECT_EQ(log.lines, c.expected);
  }
}

// On an empty page the cursor sits on the blank row. Its buttons, double-click and menu items log
// nothing, and the menu sees user number 0.
TEST_F(ResultsWindowTest, OnAnEmptyPageNoCommandDoesAnything) {
  Arrive({});
  TTntForm9& w = *TntForm9;
  press(1, Qt::LeftButton);
  for (QToolButton* b :
       {w.TntSpeedButton2, w.TntSpeedButton3, w.TntSpeedButton4, w.TntSpeedButton5})
    b->click();
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(1));
  openMenuOn(1);
  EXPECT_EQ(w.SelectedNumber(), 0);
  closeMenu();
  for (QAction* a : {w.N1, w.N3, w.N4, w.N6}) a->trigger();
  settle();
  EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(ResultsWindowTest, AShorterPageKeepsTheCursorOnOneOfItsRows) {
  Arrive(Users(15));
  press(12, Qt::LeftButton);
  // A page of the same size keeps the cursor on row 12. A 3-row page moves it to that page's last
  // row, and an empty page moves it to row 1.
  Arrive(Users(15));
  EXPECT_EQ(grid()->Row(), 12);  // still there
  Arrive(Users(3));
  EXPECT_EQ(grid()->Row(), 3);
  // This click, with the cursor on row 3, logs friend 20003. The later click on the empty page
  // adds nothing, so this stays the only line.
  TntForm9->TntSpeedButton2->click();
  Arrive({});
  EXPECT_EQ(grid()->Row(), 1);
  TntForm9->TntSpeedButton2->click();
  EXPECT_EQ(log.lines, QStringList{"friend 20003"});
}

TEST_F(ResultsWindowTest, TheMenuActsOnTheRowAsItWasWhenItOpenedThoughAPageArrives) {
  Arrive(Users(4));
  openMenuOn(2);
  // Another page while the menu is open: row 2 is someone else now.
  QList<FoundUser> other = Users(4);
  // The new page puts 40002 on row 2, yet the chat still goes to 20002 with the nickname and
  // portrait the row had when the menu opened.
  other[1] = {40002, QStringLiteral("other"), 9};
  Arrive(other);
  closeMenu();
  TntForm9->N3->trigger();
  settle();
  EXPECT_EQ(log.lines, QStringList{"chat 20002 user 2 2"});
}

TEST_F(ResultsWindowTest, ThePagingButtonsAskForTheirPageAndRefreshForTheFirstWithTheArea) {
  Arrive(Users(2));
  // The area text and the filter with box 4 cleared are set before paging, so all three bodies
  // carry them; each button sends exactly one frame.
  TntForm23->TntComboBox1->setEditText(QString::fromUtf8("北京市"));
  TntForm23->TntCheckBox4->click();  // male off
  TntForm9->TntButton1->click();
  TntForm9->TntButton2->click();
  TntForm9->TntButton3->click();
  EXPECT_EQ(sentBodies(), (QList<QByteArray>{QByteArray::fromHex("70101753ac4e025e0000"),
                                             QByteArray::fromHex("6e101753ac4e025e0000"),
                                             QByteArray::fromHex("63101753ac4e025e0000")}));
  Session.state.store(SessionClosed);
  TntForm9->TntButton2->click();
  EXPECT_EQ(sent.size(), 3);
  EXPECT_EQ(noticeLines(), QList<int>{95});
}

TEST_F(ResultsWindowTest, TheFindButtonListsAndMakesTheWindowOnlyWhileLoggedIn) {
  Session.state.store(SessionClosed);
  Role<SearchResults>::Get().FindUsers();
  EXPECT_FALSE(TntForm9);
  EXPECT_EQ(noticeLines(), QList<int>{95});
  EXPECT_TRUE(sent.isEmpty());

  // Logged in, the new window shows the session's online count, and ShowOnlineCount later replaces
  // it.
  Session.state.store(SessionLoggedIn);
  Session.onlineUsers = 321;
  Role<SearchResults>::Get().FindUsers();
  ASSERT_TRUE(TntForm9);
  EXPECT_TRUE(TntForm9->isVisible());
  EXPECT_EQ(TntForm9->TntStaticText1->text(), QStringLiteral("321"));
  Role<SearchResults>::Get().ShowOnlineCount(45);
  EXPECT_EQ(TntForm9->TntStaticText1->text(), QStringLiteral("45"));
  EXPECT_EQ(sentBodies(), QList<QByteArray>{QByteArray::fromHex("6318")});
}

// The main window's find button, and the add-user items of the contact bar's two menus that
// press it.
TEST_F(ResultsWindowTest, TheFindButtonAndBothAddUserItemsListTheFirstPage) {
  // A fake registry and the source data folder let the main window be built inside a test.
  win::ScopedFakeRegistry registry;
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  auto* main = new TTntForm1;
  main->LMDTimerPool1->setMyEnabled(false);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"QvSpeedButton1", [main] { main->QvSpeedButton1->click(); }},
      {"N25", [main] { main->findChild<QAction*>(QStringLiteral("N25"))->trigger(); }},
      {"TntMenuItem6",
       [main] { main->findChild<QAction*>(QStringLiteral("TntMenuItem6"))->trigger(); }},
  };
  for (const auto& [name, press] : ways) {
    sent.clear();
    // The results window is hidden before each way, so the visibility check proves that this way
    // opened it. Clearing sent makes each way send its own listing frame.
    if (TntForm9) TntForm9->hide();
    press();
    settle();
    EXPECT_EQ(sentBodies(), QList<QByteArray>{QByteArray::fromHex("6318")}) << name;
    EXPECT_TRUE(TntForm9 && TntForm9->isVisible()) << name;
  }
  delete main;
}

TEST_F(ResultsWindowTest, ThePictureButtonsHintsFollowTheMenusTranslatedTexts) {
  // Button 2's tooltip comes from menu item N1's translated text, while button 3 still shows N3's
  // untranslated text.
  LanguageTable.insert(QStringLiteral("TntForm9.N1"), QStringLiteral("Add as Friend"));
  Arrive({});
  EXPECT_EQ(TntForm9->TntSpeedButton2->toolTip(), QStringLiteral("Add as Friend"));
  EXPECT_EQ(TntForm9->TntSpeedButton3->toolTip(), QString::fromUtf8("发送消息"));
  // Another language: the window is translated again, then hears of the change.
  LanguageTable.insert(QStringLiteral("TntForm9.N3"), QStringLiteral("Send Message"));
  // The form is translated first and the LanguageChange event is sent after, and the tooltips then
  // read the menu's new texts.
  TranslateForm(TntForm9);
  QEvent change(QEvent::LanguageChange);
  QApplication::sendEvent(TntForm9, &change);
  EXPECT_EQ(TntForm9->TntSpeedButton3->toolTip(), QStringLiteral("Send Message"));
}

TEST_F(ResultsWindowTest, TheGridsHintShowsOverItsRowsAndTakesItsTranslation) {
  Arrive(Users(3));
  // Sends a tooltip help event at the row's centre and returns the tip shown, or an empty string
  // if none appears. The tip is hidden first so an earlier one is not read back.
  const auto hintOver = [&](int row) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, rowCentre(row),
                    grid()->viewport()->mapToGlobal(rowCentre(row)));
    QApplication::sendEvent(grid()->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(hintOver(1), QStringLiteral("Right Mouse Button"));
  EXPECT_EQ(hintOver(3), QStringLiteral("Right Mouse Button"));
  LanguageTable.insert(QStringLiteral("TntForm9.DrawGrid1.Hint"), QStringLiteral("right click"));
  TranslateForm(TntForm9);
  EXPECT_EQ(hintOver(2), QStringLiteral("right click"));
  QToolTip::hideText();
}

TEST_F(ResultsWindowTest, TheCustomSearchOpensAtItsPlaceBesideTheResults) {
  Arrive(Users(1));
  TntForm9->move(200, 150);
  TntForm9->TntSpeedButton1->click();
  EXPECT_TRUE(TntForm23->isVisible());
  // The custom search opens at a fixed offset from the results window: with the results moved to
  // (200, 150), the search stands at (310, 204).
  EXPECT_EQ(TntForm23->pos(), TntForm9->pos() + QPoint(110, 54));
}

TEST_F(ResultsWindowTest, ACustomSearchFirstAskedForIsMadeInTheLanguageWithTheStartFilter) {
  // With the fixture's window deleted, the button must make a new one. The language entries set
  // before that make it open already translated.
  delete TntForm23;  // a run that has not opened it yet
  LanguageTable.insert(QStringLiteral("TntForm23.Caption"), QStringLiteral("Custom Search"));
  LanguageTable.insert(QStringLiteral("TntForm23.TntButton1"), QStringLiteral("Find"));
  Arrive(Users(1));
  TntForm9->TntSpeedButton1->click();
  ASSERT_TRUE(TntForm23);
  EXPECT_TRUE(TntForm23->isVisible());
  EXPECT_EQ(TntForm23->windowTitle(), QStringLiteral("Custom Search"));
  EXPECT_EQ(TntForm23->TntButton1->text(), QStringLiteral("Find"));
  EXPECT_EQ(TntForm23->font(), LanguageFont());
  // A newly made window starts with filter 24 and no area chosen.
  EXPECT_EQ(SearchFilter, 24);
  EXPECT_TRUE(TntForm23->TntComboBox1->currentText().isEmpty());
  // It is kept: the next time shows the same window with what was chosen in it.
  TTntForm23* first = TntForm23;
  TntForm23->TntCheckBox1->click();
  TntForm23->hide();
  TntForm9->TntSpeedButton1->click();
  EXPECT_EQ(TntForm23, first);
  EXPECT_TRUE(TntForm23->TntCheckBox1->isChecked());
}

TEST_F(ResultsWindowTest, TheClosedConnectionClosesTheWindowAndTheRowsGo) {
  Arrive(Users(6));
  // CloseWindow only hides the window. The rows go once the page is cleared and ClearRows runs,
  // leaving the heading and one blank row.
  Role<SearchResults>::Get().CloseWindow();
  EXPECT_FALSE(TntForm9->isVisible());
  SearchResultPage().Clear();
  Role<SearchResults>::Get().ClearRows();
  EXPECT_EQ(grid()->RowCount(), 2);
}

TEST_F(ResultsWindowTest, AChangeOfAccountPutsTheFilterBackAndClosesTheResults) {
  // Boxes 1 and 5 toggle the filter from 24 to 25 and then to 9, and area index 5 is chosen before
  // the filter is applied.
  TntForm23->TntCheckBox1->click();
  TntForm23->TntCheckBox5->click();
  TntForm23->TntComboBox1->setCurrentIndex(5);
  TntForm23->TntButton2->click();
  ASSERT_TRUE(TntForm9 && TntForm9->isVisible());
  ASSERT_EQ(SearchFilter, 9);

  // ResetSession puts the filter back to 24, the boxes back to their start states and the area
  // back to empty, and leaves the results window gone or hidden.
  ResetSession();
  EXPECT_EQ(SearchFilter, 24);
  EXPECT_EQ(TntForm23->TntCheckBox1->isChecked(), false);
  EXPECT_EQ(TntForm23->TntCheckBox5->isChecked(), true);
  EXPECT_TRUE(TntForm23->TntComboBox1->currentText().isEmpty());
  EXPECT_TRUE(!TntForm9 || !TntForm9->isVisible());
  // The next listing carries the filter of a fresh start.
  Role<SearchResults>::Get().FindUsers();
  // After the reset, a listing sends the same body as the first listing in the find-button test.
  EXPECT_EQ(sentBodies().last(), QByteArray::fromHex("6318"));
}

}  // namespace resultswindow_test
