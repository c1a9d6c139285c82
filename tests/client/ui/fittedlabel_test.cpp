// The main window's caption label in its 26 pixels: a user number drawn whole in a face that
// holds it, or cut short with the whole number in the tooltip when no installed face is small
// enough; the tooltip goes again with a number that fits.
#include "client/ui/fittedlabel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace fittedlabel_test {

TEST(FittedLabel, DrawsTheWholeNumberWhereAFaceFitsElseCutsItWithATooltip) {
  FittedLabel label;
  QFont caption(QStringLiteral("Tahoma"));
  caption.setPixelSize(12);
  caption.setBold(true);
  label.setFont(caption);
  label.resize(26, 23);
  const struct {
    const char* text;
    bool whole;
  } cases[] = {{"1", true}, {"10001", true}, {"123456789", false}, {"10002", true}};
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    label.setText(text);
    (void)label.grab();  // paints
    SCOPED_TRACE(c.text);
    EXPECT_EQ(label.text(), text);
    EXPECT_LE(QFontMetrics(label.DrawnFont()).horizontalAdvance(label.DrawnText()), 26);
    if (c.whole) {
      EXPECT_EQ(label.DrawnText(), text);
      EXPECT_TRUE(label.toolTip().isEmpty());
    } else {
      EXPECT_TRUE(label.DrawnText().endsWith(QChar(0x2026)));
      EXPECT_EQ(label.toolTip(), text);
    }
  }
  // A number that fits in the named font keeps it.
  label.resize(200, 23);
  (void)label.grab();
  EXPECT_EQ(label.DrawnFont(), label.font());
}

TEST(FittedLabel, LeavesATooltipOfItsOwnerAlone) {
  FittedLabel label;
  label.resize(10, 20);
  label.setToolTip(QStringLiteral("the owner's"));
  label.setText(QStringLiteral("123456789"));
  (void)label.grab();
  EXPECT_EQ(label.toolTip(), QStringLiteral("the owner's"));
  label.setText(QStringLiteral("1"));
  label.resize(100, 20);
  (void)label.grab();
  EXPECT_EQ(label.toolTip(), QStringLiteral("the owner's"));
}

}  // namespace fittedlabel_test
