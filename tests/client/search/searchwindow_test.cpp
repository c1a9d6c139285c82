// The custom search window: the filter's check boxes, the area list, the criterion's edits and
// its three buttons.
#include "client/search/searchwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "client/session/session.h"
#include "client/search/resultswindow.h"
#include "searchfixture.h"

namespace searchwindow_test {

class SearchWindowTest : public SearchFixture {
 protected:
  // n is 1-based: box(1) is TntCheckBox1.
  QCheckBox* box(int n) const {
    QCheckBox* boxes[] = {TntForm23->TntCheckBox1, TntForm23->TntCheckBox2, TntForm23->TntCheckBox3,
                          TntForm23->TntCheckBox4, TntForm23->TntCheckBox5};
    return boxes[n - 1];
  }
};

TEST_F(SearchWindowTest, EachCheckBoxSetsOrClearsOnlyItsOwnBit) {
  EXPECT_EQ(SearchFilter, 24);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(box(n)->isChecked(), n >= 4) << n;
  // Boxes 4 and 5 start checked, giving 8 + 16 = 24, and box n toggles the value 1 << (n - 1). For
  // example, box 4 clears 8 from 24, giving 16; box 1 then adds 1, giving 17.
  const struct {
    int box;
    std::uint8_t after;  // SearchFilter after the click, from the one before
  } clicks[] = {{4, 16}, {1, 17}, {3, 21}, {5, 5}, {2, 7}, {4, 15}, {1, 14}, {5, 30}, {3, 26}};
  for (const auto& c : clicks) {
    box(c.box)->click();
    EXPECT_EQ(SearchFilter, c.after) << "box " << c.box;
  }
}

// All 34 area names are kept as given, and none is longer than nine characters.
TEST_F(SearchWindowTest, TheAreaListHoldsThe34AreasUntranslatedAndTakesNineCharacters) {
  QComboBox* area = TntForm23->TntComboBox1;
  ASSERT_EQ(area->count(), 34);
  EXPECT_EQ(area->itemText(0), QString::fromUtf8("北京市"));
  EXPECT_EQ(area->itemText(25), QString::fromUtf8("黑龙江省"));
  EXPECT_EQ(area->itemText(33), QString::fromUtf8("香港特别行政区"));
  for (int i = 0; i < area->count(); ++i) EXPECT_LE(area->itemText(i).size(), 9) << i;
  EXPECT_TRUE(area->currentText().isEmpty());
  // The list starts with no area chosen, and typed text is cut at nine characters.
  QTest::keyClicks(area->lineEdit(), QStringLiteral("abcdefghijkl"));
  EXPECT_EQ(area->currentText(), QStringLiteral("abcdefghi"));
}

TEST_F(SearchWindowTest, TheChosenCriterionsEditAloneTakesInput) {
  TTntForm23& w = *TntForm23;
  const struct {
    QRadioButton* radio;
    QLineEdit* edit;
  } rows[] = {{w.TntRadioButton2, w.TntEdit2},
              {w.TntRadioButton3, w.TntEdit3},
              {w.TntRadioButton1, w.TntEdit1}};
  EXPECT_TRUE(w.TntRadioButton1->isChecked());
  for (const auto& r : rows) {
    r.radio->click();
    // Only the edit of the radio just clicked is enabled; the other two are disabled.
    for (const auto& other : rows) EXPECT_EQ(other.edit->isEnabled(), other.edit == r.edit);
  }
  EXPECT_EQ(w.TntEdit2->maxLength(), 9);
  EXPECT_EQ(w.TntEdit3->maxLength(), 31);
}

TEST_F(SearchWindowTest, TheNumberTakesDigitsOnlyTypedOrPasted) {
  QLineEdit* number = TntForm23->TntEdit1;
  // Typed non-digits are dropped one by one, which keeps "1234".
  QTest::keyClicks(number, QStringLiteral("1a2-3 4"));
  EXPECT_EQ(number->text(), QStringLiteral("1234"));
  QTest::keyClick(number, Qt::Key_Backspace);
  EXPECT_EQ(number->text(), QStringLiteral("123"));
  // A paste holding any non-digit is rejected whole, leaving "123" unchanged.
  for (const char* pasted : {"45x", "-6", " 7"}) {
    QApplication::clipboard()->setText(QString::fromLatin1(pasted));
    number->paste();
    EXPECT_EQ(number->text(), QStringLiteral("123")) << pasted;
  }
  // An all-digit paste is appended and the result is cut at ten digits: "123" + "4567890123" gives
  // "1234567890".
  QApplication::clipboard()->setText(QStringLiteral("4567890123"));
  number->paste();
  EXPECT_EQ(number->text(), QStringLiteral("1234567890"));
}

TEST_F(SearchWindowTest, TheSearchButtonHidesTheWindowFirstAndSendsTheChosenCriterion) {
  TTntForm23& w = *TntForm23;
  w.TntEdit1->setText(QStringLiteral("12345"));
  w.TntEdit2->setText(QStringLiteral("ab"));
  w.TntEdit3->setText(QStringLiteral("a@b.c"));
  const struct {
    QRadioButton* radio;
    const char* hex;
  } cases[] = {{w.TntRadioButton1, "430139300000"},
               {w.TntRadioButton2, "4302610062000000"},
               {w.TntRadioButton3, "43036140622e6300"}};
  for (const auto& c : cases) {
    c.radio->click();
    w.show();
    w.TntButton1->click();
    // Whichever criterion is chosen, the click hides the window. takeLast removes each frame, so
    // sent is empty by the time of the logged-out case.
    EXPECT_FALSE(w.isVisible()) << c.hex;
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.takeLast().body.toHex(), QByteArray(c.hex));
  }
  // Logged out: hidden all the same, then line 95.
  Session.state.store(SessionClosed);
  w.show();
  w.TntButton1->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(noticeLines(), QList<int>{95});
  EXPECT_TRUE(sent.isEmpty());
}

TEST_F(SearchWindowTest, ApplyingTheFilterListsTheFirstPageWithTheAreaAndShowsTheResults) {
  TTntForm23& w = *TntForm23;
  // Box 5 clears 16 from 24, leaving filter 8, and area index 2 is chosen, so the single frame
  // sent carries both.
  box(5)->click();
  w.TntComboBox1->setCurrentIndex(2);  // 上海市
  w.show();
  w.TntButton2->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(sentBodies(), QList<QByteArray>{QByteArray::fromHex("63080a4e776d025e0000")});
  ASSERT_TRUE(TntForm9);
  EXPECT_TRUE(TntForm9->isVisible());

  w.show();
  // TntButton3 hides the window without sending, so only one frame remains.
  w.TntButton3->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(sent.size(), 1);
}

TEST_F(SearchWindowTest, LosingActivationHidesIt) {
  TntForm23->show();
  QEvent deactivate(QEvent::WindowDeactivate);
  // A WindowDeactivate event alone is enough to hide the window.
  QApplication::sendEvent(TntForm23, &deactivate);
  EXPECT_FALSE(TntForm23->isVisible());
}

}  // namespace searchwindow_test
