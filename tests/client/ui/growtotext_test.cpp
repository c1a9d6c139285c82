// Buttons that grow with a longer translation: a row in fixed places takes the free room
// before it or after it, then what its other buttons do not need, keeps its gaps, and goes
// back to its own places when the texts are short again; a button in a layout widens and
// narrows with its text, never below its own width.
#include "client/ui/growtotext.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "client/ui/textfitter.h"

namespace growtotext_test {

// What a change of language does once the texts are set.
void Translated(QWidget* window) {
  QEvent e(QEvent::LanguageChange);
  QCoreApplication::sendEvent(window, &e);
}

struct Row {
  QWidget window;
  QPushButton* buttons[3];
  static constexpr QRect kPlaces[3] = {
      {150, 10, 60, 23}, {215, 10, 60, 23}, {280, 10, 60, 23}};
  Row() {
    window.resize(350, 50);
    for (int i = 0; i < 3; ++i) {
      buttons[i] = new QPushButton(QStringLiteral("x"), &window);
      buttons[i]->setGeometry(kPlaces[i]);
    }
  }
  void SetTexts(const char* first) {
    buttons[0]->setText(QString::fromLatin1(first));
    buttons[1]->setText(QStringLiteral("B"));
    buttons[2]->setText(QStringLiteral("C"));
    Translated(&window);
  }
  void ExpectOwnPlaces() {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->geometry(), kPlaces[i]) << i;
  }
  void ExpectEndAndGapsKept() {
    EXPECT_EQ(buttons[2]->geometry().right(), kPlaces[2].right());
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(buttons[i + 1]->x() - buttons[i]->geometry().right() - 1, 5) << i;
    for (QPushButton* b : buttons) EXPECT_EQ(b->height(), 23);
  }
};

TEST(GrowToText, ARowTakesTheFreeRoomBeforeItFirstAndGoesBackWithShortTexts) {
  Row row;
  ShareRowByText({row.buttons[0], row.buttons[1], row.buttons[2]}, 8);
  row.SetTexts("A");
  row.ExpectOwnPlaces();

  row.SetTexts("A text a good deal longer");
  const int need = WidthForText(row.buttons[0]);
  ASSERT_GT(need, 60);
  EXPECT_EQ(row.buttons[0]->width(), need);
  EXPECT_EQ(row.buttons[1]->width(), 60);
  EXPECT_EQ(row.buttons[2]->width(), 60);
  EXPECT_GE(row.buttons[0]->x(), 8);
  row.ExpectEndAndGapsKept();

  row.SetTexts("A");
  row.ExpectOwnPlaces();
}

TEST(GrowToText, WithoutFreeRoomTheOthersGiveWhatTheyDoNotNeed) {
  Row row;
  ShareRowByText({row.buttons[0], row.buttons[1], row.buttons[2]});
  row.SetTexts("A longer text");
  const int need = WidthForText(row.buttons[0]);
  ASSERT_GT(need, 60);
  EXPECT_EQ(row.buttons[0]->x(), Row::kPlaces[0].x());
  EXPECT_GT(row.buttons[0]->width(), 60);
  EXPECT_LE(row.buttons[0]->width(), need);
  for (QPushButton* b : {row.buttons[1], row.buttons[2]}) {
    EXPECT_LT(b->width(), 60);
    EXPECT_GE(b->width(), WidthForText(b));
  }
  row.ExpectEndAndGapsKept();
  row.SetTexts("A");
  row.ExpectOwnPlaces();
}

TEST(GrowToText, AButtonGrowsIntoTheFreeRoomAfterItAsFarAsItGoes) {
  QWidget window;
  window.resize(400, 50);
  auto* button = new QPushButton(QStringLiteral("History"), &window);
  button->setGeometry(10, 10, 60, 23);
  ShareRowByText({button}, -1, 180);
  const QRect own = button->geometry();

  button->setText(QStringLiteral("Chat History"));
  Translated(&window);
  ASSERT_GT(WidthForText(button), 60);
  ASSERT_LE(WidthForText(button), 171);
  EXPECT_EQ(button->geometry(), QRect(10, 10, WidthForText(button), 23));

  // Beyond the room the button stops at its end; the fitter holds the rest.
  button->setText(QStringLiteral("The chat history of this contact, every message of it"));
  Translated(&window);
  EXPECT_EQ(button->geometry(), QRect(10, 10, 171, 23));

  button->setText(QStringLiteral("History"));
  Translated(&window);
  EXPECT_EQ(button->geometry(), own);
}

TEST(GrowToText, AButtonInALayoutWidensAndNarrowsWithItsText) {
  QWidget window;
  auto* bar = new QHBoxLayout(&window);
  auto* button = new QPushButton(QStringLiteral("Up"), &window);
  button->setFixedSize(60, 24);
  bar->addWidget(button);
  bar->addStretch(1);
  GrowWithText(button);
  window.resize(400, 40);
  window.show();
  EXPECT_EQ(button->width(), 60);

  button->setText(QStringLiteral("Previous Page of the Results"));
  Translated(&window);
  EXPECT_EQ(button->minimumWidth(), WidthForText(button));
  EXPECT_GT(button->minimumWidth(), 60);
  EXPECT_EQ(button->maximumWidth(), button->minimumWidth());

  button->setText(QStringLiteral("Up"));
  Translated(&window);
  EXPECT_EQ(button->minimumWidth(), 60);
  EXPECT_EQ(button->maximumWidth(), 60);
}

}  // namespace growtotext_test
