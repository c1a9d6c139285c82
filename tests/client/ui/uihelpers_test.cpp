/*
 * Tests the UI helpers: OpenLink and OpenUrl pass only web addresses to a swapped-in URL opener,
 * IntToAnsiString writes a number's decimal text, Draw3DRect draws bevelled edges, and the
 * login-attempt calls set a session flag and detach the tray menu.
 */
#include "client/ui/uihelpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "client/mainwindow/mainwindow.h"
#include "client/store/programfolder.h"
#include "client/session/session.h"
#include "client/ui/urlopener.h"
#include "platform/vcl/trayicon.h"

TEST(LinkRule, OnlyWebAddressesOpen) {
  auto fake = std::make_unique<FakeUrlOpener>();
  FakeUrlOpener* opened = fake.get();
  // The fake opener replaces the global one so no browser starts; the previous opener is put back
  // at the end so later tests see it unchanged.
  auto previous = setUrlOpener(std::move(fake));
  const struct {
    const char* link;
    const char* opens;  // null: refused
  } cases[] = {
      {"http://example.com/a?b=1", "http://example.com/a?b=1"},
      {"HTTPS://EXAMPLE.COM/", "https://example.com/"},
      {"www.example.com/x", "http://www.example.com/x"},
      {"WWW.example.com", "http://www.example.com"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"docs/readme.html", nullptr},
      {"httpx://evil.example", nullptr},
      {"http:relative", nullptr},
      {"mailto:a@example.com", nullptr},
      {"\\\\host\\share\\run.exe", nullptr},
      {"C:\\run.exe", nullptr},
  };
  for (const auto& c : cases) {
    // Cleared for each case so it checks only that case's call.
    opened->opened.clear();
    EXPECT_EQ(OpenLink(QString::fromUtf8(c.link)), c.opens != nullptr) << c.link;
    if (c.opens)
      EXPECT_EQ(opened->opened, QStringList{QString::fromUtf8(c.opens)}) << c.link;
    else
      EXPECT_TRUE(opened->opened.isEmpty()) << c.link;
  }
  opened->opened.clear();
  EXPECT_TRUE(OpenUrl("http://example.com/help.htm"));
  EXPECT_FALSE(OpenUrl("file:///bin/sh"));
  EXPECT_EQ(opened->opened, QStringList{"http://example.com/help.htm"});
  setUrlOpener(std::move(previous));
}

TEST(UiHelpers, IntToAnsiString) {
  for (std::int32_t v : {0, -1, 42, 2147483647, -2147483647 - 1}) {
    // Starting from "stale" shows that the buffer is replaced, not appended to; the minimum is
    // written -2147483647 - 1 because the literal 2147483648 does not fit an int.
    QByteArray out = "stale";
    EXPECT_EQ(IntToAnsiString(v, out), QByteArray::number(v));
    EXPECT_EQ(out, QByteArray::number(v));
  }
}

TEST(UiHelpers, Draw3DRectRaisedAndSunken) {
  for (std::uint8_t raised : {1, 0}) {
    QImage img(20, 20, QImage::Format_RGB32);
    // On a black image, the centre pixel shows that nothing inside the rectangle is painted.
    img.fill(Qt::black);
    {
      // The painter is scoped so it ends before the pixels are read.
      QPainter p(&img);
      Draw3DRect(QRect(2, 2, 16, 16), p, raised);
    }
    const QRgb white = qRgb(255, 255, 255), grey = qRgb(128, 128, 128);
    const QRgb topLeft = raised == 1 ? white : grey, bottomRight = raised == 1 ? grey : white;
    EXPECT_EQ(img.pixel(10, 2), topLeft) << int(raised);       // top edge
    EXPECT_EQ(img.pixel(2, 10), topLeft) << int(raised);       // left edge
    EXPECT_EQ(img.pixel(10, 17), bottomRight) << int(raised);  // bottom edge
    EXPECT_EQ(img.pixel(17, 10), bottomRight) << int(raised);  // right edge
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 0));
  }
}

TEST(UiHelpers, LoginAttemptGuard) {
  SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
  auto* w = new TTntForm1;
  w->LMDTimerPool1->setMyEnabled(false);
  w->CoolTrayIcon1->setPopupMenu(w->TntPopupMenu1);
  BeginLoginAttempt();
  EXPECT_TRUE(Session.loginAttempt);
  // While a login is attempted the tray icon has no popup menu; EndLoginAttempt restores the same
  // menu.
  EXPECT_EQ(w->CoolTrayIcon1->PopupMenu(), nullptr);
  EndLoginAttempt();
  EXPECT_FALSE(Session.loginAttempt);
  EXPECT_EQ(w->CoolTrayIcon1->PopupMenu(), w->TntPopupMenu1);
  delete w;
  BeginLoginAttempt();  // without a main window: nothing happens
}
