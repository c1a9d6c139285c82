// The per-user windows: one window per number and class, made without an owner, translated by
// the class's design name, freed by the main window after a close, and never a newer window
// lost to an older one's close.
#include "client/chat/percontactwindows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/features.h"
#include "client/store/programfolder.h"

namespace percontactwindows_test {

struct Counts {
  int made = 0;
  int alive = 0;
};

class ChatWindow : public PerContactForm {
 public:
  static inline Counts counts;
  const int serial;
  ChatWindow() : PerContactForm(QStringLiteral("TntForm77")), serial(++counts.made) {
    ++counts.alive;
  }
  ~ChatWindow() override { --counts.alive; }
};

class NoticeWindow : public PerContactForm {
 public:
  static inline Counts counts;
  NoticeWindow() : PerContactForm(QStringLiteral("TntForm78")) { ++counts.alive; }
  ~NoticeWindow() override { --counts.alive; }
};

// Runs the posted work: the main window's WM_FREE_FORM and deferred deletes.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class PerContactWindowsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChatWindow::counts = {};
    NoticeWindow::counts = {};
    LanguageTable.insert(QStringLiteral("TntForm77.Caption"), QStringLiteral("发送消息"));
    // With the main window the free goes through its WM_FREE_FORM; without one the window
    // frees itself from the event loop.
    if (GetParam()) {
      SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
      main = new TTntForm1;
      main->LMDTimerPool1->setMyEnabled(false);
    }
  }
  void TearDown() override {
    chats.FreeAll();
    notices.FreeAll();
    Settle();
    delete main.data();
    LanguageTable.clear();
    EXPECT_EQ(ChatWindow::counts.alive, 0);
    EXPECT_EQ(NoticeWindow::counts.alive, 0);
  }
  PerContactWindows<ChatWindow> chats;
  PerContactWindows<NoticeWindow> notices;
  QPointer<TTntForm1> main;
};

TEST_P(PerContactWindowsTest, OneWindowPerNumberMadeWithoutAnOwnerAndTranslatedByItsClass) {
  ChatWindow* a = chats.Open(10002);
  EXPECT_EQ(chats.Open(10002), a);
  ChatWindow* b = chats.Open(10003);
  EXPECT_NE(a, b);
  EXPECT_EQ(chats.Count(), 2);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(a->isWindow());
  EXPECT_EQ(a->ContactNumber(), 10002);
  EXPECT_EQ(b->ContactNumber(), 10003);
  EXPECT_EQ(a->designName(), QStringLiteral("TntForm77"));
  EXPECT_EQ(a->windowTitle(), QStringLiteral("发送消息"));
  EXPECT_EQ(a->font(), LanguageFont());
  // Another class has a map of its own.
  EXPECT_NE(static_cast<QWidget*>(notices.Open(10002)), static_cast<QWidget*>(a));
  EXPECT_EQ(ChatWindow::counts.made, 2);
}

TEST_P(PerContactWindowsTest, AClosedWindowIsHiddenLeavesItsMapAndIsFreedLater) {
  ChatWindow* a = chats.Open(10002);
  a->show();
  const QPointer<ChatWindow> watch(a);
  a->close();
  EXPECT_TRUE(watch);  // never freed inside its own handler
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(chats.Find(10002), nullptr);
  Settle();
  EXPECT_FALSE(watch);
  // Opening the number again makes a new window.
  ChatWindow* again = chats.Open(10002);
  EXPECT_EQ(again->serial, 2);
  EXPECT_EQ(ChatWindow::counts.alive, 1);
}

TEST_P(PerContactWindowsTest, TheCloseOfAnOlderWindowNeverRemovesTheNumbersNewerOne) {
  ChatWindow* a = chats.Open(10002);
  const QPointer<ChatWindow> old(a);
  a->close();
  ChatWindow* b = chats.Open(10002);  // before the old one is freed
  ASSERT_NE(b->serial, a->serial);
  a->close();  // the hidden old window closes once more
  EXPECT_EQ(chats.Find(10002), b);
  Settle();
  EXPECT_FALSE(old);
  EXPECT_EQ(chats.Find(10002), b);
  EXPECT_EQ(ChatWindow::counts.alive, 1);
}

TEST_P(PerContactWindowsTest, TheResetFreesTheWindowsOfEveryMapAndEmptiesThem) {
  for (std::int32_t n : {10002, 10003, 10004}) chats.Open(n)->show();
  notices.Open(10002)->show();
  chats.Open(10005)->close();  // one already on its way
  FreeAllPerContactWindows();
  EXPECT_EQ(chats.Count(), 0);
  EXPECT_EQ(notices.Count(), 0);
  Settle();
  EXPECT_EQ(ChatWindow::counts.alive, 0);
  EXPECT_EQ(NoticeWindow::counts.alive, 0);
}

INSTANTIATE_TEST_SUITE_P(FreedBy, PerContactWindowsTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "TheMainWindow" : "TheEventLoop";
});

}  // namespace percontactwindows_test
