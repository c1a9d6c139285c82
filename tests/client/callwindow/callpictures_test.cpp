// Every button of the call window and every item of the menus of the main window, the call
// window and the message windows shows a picture of its own, with no trace of the image lists' mask
// colour once drawn; the hang-up is the one that stands out most.
#include "client/callwindow/callpictures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "callwindowfixture.h"
#include "client/callwindow/localvideomenu.h"
#include "client/mainwindow/mainwindow.h"
#include "client/ui/menupainter.h"
#include "client/chat/chatwindows.h"
#include "client/store/programfolder.h"
#include "client/ui/commandpictures.h"
#include "platform/vcl/imagelist.h"
#include "platform/win/fakeregistry.h"

namespace callpictures_test {

// The picture as it shows: drawn on a field of the button face.
QImage OnFace(const QPixmap& picture) {
  QImage out(picture.size(), QImage::Format_RGB32);
  out.fill(QColor(212, 208, 200));
  QPainter p(&out);
  p.drawPixmap(0, 0, picture);
  return out;
}

// Pixels that differ from the field, and pixels that look like the mask colour (magenta) or
// a blend of it with a picture: red and blue alike and both well above green.
struct Look {
  int drawn = 0;
  int mask = 0;
  int strongRed = 0;
};
Look LookAt(const QPixmap& picture) {
  Look look;
  const QImage img = OnFace(picture);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c != QColor(212, 208, 200)) ++look.drawn;
      if (std::abs(c.red() - c.blue()) < 60 && std::min(c.red(), c.blue()) - c.green() > 60)
        ++look.mask;
      if (c.red() > 170 && c.green() < 80 && c.blue() < 80) ++look.strongRed;
    }
  return look;
}

QPixmap PictureOf(const QToolButton* b) {
  return b->icon().pixmap(b->iconSize());
}

// What an item of `menu` shows beside its caption.
QPixmap PictureOf(const QMenu* menu, const QAction* item) {
  const vcl::TImageList* images = MenuImagesOf(menu);
  return images ? images->pixmap(ImageIndexOf(item)) : QPixmap();
}

class CallPicturesTest : public CallWindowFixture {};

TEST_F(CallPicturesTest, EveryButtonHasItsOwnPictureAndTheHangUpStandsOut) {
  TTntForm25* w = TntForm25;
  const std::pair<const char*, QToolButton*> buttons[] = {{"message", w->TntSpeedButton1},
                                                          {"file", w->TntSpeedButton2},
                                                          {"remote assistance", w->TntSpeedButton3},
                                                          {"whiteboard", w->TntSpeedButton4},
                                                          {"local video", w->TntSpeedButton5},
                                                          {"remote video", w->TntSpeedButton6},
                                                          {"hang up", w->TntSpeedButton7}};
  std::vector<QImage> seen;
  Look hangUp;
  int mostDrawnElsewhere = 0;
  for (const auto& [name, button] : buttons) {
    const QPixmap picture = PictureOf(button);
    ASSERT_FALSE(picture.isNull()) << name;
    const Look look = LookAt(picture);
    EXPECT_GT(look.drawn, 40) << name;
    EXPECT_EQ(look.mask, 0) << name;
    // The picture fits its button.
    EXPECT_LE(button->iconSize().width(), button->width()) << name;
    EXPECT_LE(button->iconSize().height(), button->height()) << name;
    const QImage img = picture.toImage();
    for (const QImage& other : seen) EXPECT_NE(img, other) << name << " repeats a picture";
    seen.push_back(img);
    if (button == w->TntSpeedButton7)
      hangUp = look;
    else
      mostDrawnElsewhere = std::max(mostDrawnElsewhere, look.drawn);
  }
  EXPECT_GT(hangUp.drawn, mostDrawnElsewhere);
  EXPECT_GT(hangUp.strongRed, hangUp.drawn / 2);
}

TEST_F(CallPicturesTest, EveryMenuItemHasAPictureOfItsOwnWithoutTheMaskColour) {
  win::ScopedFakeRegistry registry;
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  auto main = std::make_unique<TTntForm1>();
  main->LMDTimerPool1->setMyEnabled(false);
  // Every menu of the main window (the main menu, its sub-menus, the status, contact, group
  // and local-video menus), the call window's two, and those of a send and a view window.
  (void)LocalVideoMenu();
  MessageWindowsImpl().OpenChatWindow(10002, QStringLiteral("Alice"), 0);
  TTntForm16* view = ViewWindows().Open(10002);
  std::vector<std::pair<std::string, QMenu*>> menus;
  for (QWidget* window :
       std::initializer_list<QWidget*>{main.get(), TntForm25, SendWindows().Find(10002), view})
    for (QMenu* m : window->findChildren<QMenu*>())
      menus.emplace_back(window->objectName().toStdString() + "/" + m->objectName().toStdString(),
                         m);
  ASSERT_GE(menus.size(), 14u);
  for (const auto& [name, menu] : menus) {
    std::vector<std::pair<int, QImage>> seen;
    for (QAction* item : menu->actions()) {
      if (item->text() == QLatin1String("-") || item->isSeparator()) continue;
      const std::string what = name + ": " + item->text().toStdString();
      const QPixmap picture = PictureOf(menu, item);
      ASSERT_FALSE(picture.isNull()) << what;
      const Look look = LookAt(picture);
      EXPECT_GT(look.drawn, 20) << what;
      EXPECT_EQ(look.mask, 0) << what;
      // Two items that name different pictures see different pictures.
      const QImage img = picture.toImage();
      for (const auto& [index, other] : seen)
        if (index != ImageIndexOf(item)) EXPECT_NE(img, other) << what;
      seen.emplace_back(ImageIndexOf(item), img);
    }
  }
  SendWindows().FreeAll();
  ViewWindows().FreeAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Every picture of the lists the menus take is one of its own.
  for (const vcl::TImageList* list : std::initializer_list<const vcl::TImageList*>{
           &main->ImageList4, &CommandPictures(), &callpictures::MenuImages()})
    for (int i = 0; i < list->Count(); ++i)
      for (int j = i + 1; j < list->Count(); ++j)
        EXPECT_NE(list->image(i), list->image(j)) << i << " and " << j;
}

}  // namespace callpictures_test
