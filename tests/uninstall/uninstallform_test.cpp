// The uninstaller's window: a start without a product, or with one that is not its own,
// shows the error and leaves Start disabled; a good start is captioned with the product, and
// Start ticks every box with each label kept beside its box.
#include "uninstall/uninstallform.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionButton>

#include "setup/kit/installlog.h"
#include "setup/setupsandbox.h"

namespace {

TEST(UninstallForm, AWrongStartKeepsStartDisabled) {
  SetupSandbox box;
  const QString self = box.dir.write("prog/Uninstall/uninstall", "#!/bin/sh\n");
  InstallLog log;
  log.uninstaller = self;
  ASSERT_TRUE(log.Write("Varnel"));
  struct Case {
    QStringList params;
    bool enabled;
    const char* caption;
  };
  const Case cases[] = {
      {{}, false, "Uninstall program"},
      {{"Other"}, false, "Uninstall program"},
      {{"Varnel"}, true, "Remove Varnel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.join(' ').toStdString());
    box.boxes->shown.clear();
    TForm1 form(c.params, self);
    form.FormCreate();
    EXPECT_EQ(form.StartBtn->isEnabled(), c.enabled);
    EXPECT_EQ(form.windowTitle(), c.caption);
    EXPECT_FALSE(form.Label1->text().contains('&'));  // a label shows no mnemonic
    EXPECT_EQ(box.boxes->shown.size(), c.enabled ? 0u : 1u);
    for (QCheckBox* cb : {form.AliasesCB, form.FilesCB, form.RegistryCB})
      EXPECT_TRUE(cb->isHidden());
  }
}

TEST(UninstallForm, StartRunsEveryStepAndTicksItsBox) {
  SetupSandbox box;
  const QString self = box.dir.write("prog/Uninstall/uninstall", "#!/bin/sh\n");
  const QString file = box.dir.write("prog/tolbi", "x");
  InstallLog log;
  log.uninstaller = self;
  log.files = {file, self};
  ASSERT_TRUE(log.Write("Varnel"));
  // A trailing blank names the same log, and the run deletes that one.
  TForm1 form({"Varnel", ""}, self);
  form.FormCreate();
  ASSERT_TRUE(form.StartBtn->isEnabled());
  form.StartBtnClick();
  for (QCheckBox* cb : {form.AliasesCB, form.ActiveXCB, form.FilesCB, form.INIFilesCB, form.BDECB,
                        form.RegistryCB}) {
    EXPECT_FALSE(cb->isHidden()) << cb->objectName().toStdString();
    EXPECT_TRUE(cb->isChecked()) << cb->objectName().toStdString();
  }
  EXPECT_FALSE(form.StartBtn->isEnabled());
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(QFile::exists(self));
  EXPECT_FALSE(win::registry().keyExists(win::RegRoot::LocalMachine, InstallLog::KeyOf("Varnel")));
  ASSERT_FALSE(box.boxes->shown.empty());
  EXPECT_EQ(box.boxes->shown.back().text, "Varnel  has finished removing itself");
}

}  // namespace

namespace {

// Each step's label stays where it was shown, just right of its check box, while Start ticks
// the boxes one by one: the boxes take their room from the start, hidden or not.
TEST(UninstallForm, TheLabelsStayBesideTheirBoxesAfterStart) {
  SetupSandbox box;
  const QString self = box.dir.write("prog/Uninstall/uninstall", "#!/bin/sh\n");
  InstallLog log;
  log.uninstaller = self;
  log.files = {self};
  ASSERT_TRUE(log.Write("Varnel"));
  TForm1 form({"Varnel"}, self);
  form.FormCreate();
  form.show();
  QCoreApplication::processEvents();
  const QList<QCheckBox*> boxes = {form.AliasesCB, form.ActiveXCB,   form.FilesCB,
                                   form.INIFilesCB, form.BDECB, form.RegistryCB};
  const char* const texts[] = {"Aliases", "ActiveX/OCX components", "Files", "INI file entries",
                               "BDE", "Registry entries"};
  auto labelOf = [&form](const char* text) {
    for (QLabel* l : form.findChildren<QLabel*>())
      if (l->text() == QLatin1String(text)) return l;
    return static_cast<QLabel*>(nullptr);
  };
  QList<QRect> shown;
  for (const char* t : texts) {
    QLabel* l = labelOf(t);
    ASSERT_NE(l, nullptr) << t;
    shown.append(l->geometry());
  }
  form.StartBtnClick();
  QCoreApplication::processEvents();
  // The window as drawn: each box is painted at its place, its label's text just right of it.
  const QImage picture = form.grab().toImage();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(texts[i]);
    QLabel* l = labelOf(texts[i]);
    QCheckBox* cb = boxes.at(i);
    ASSERT_FALSE(cb->isHidden());
    EXPECT_EQ(l->geometry(), shown.at(i));
    // Where the style draws the box's square, in the window.
    QStyleOptionButton option;
    option.initFrom(cb);
    const QRect b =
        cb->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, cb).translated(cb->pos());
    EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const int gap = l->x() + l->contentsRect().left() - b.right();
    EXPECT_GT(gap, 0);
    EXPECT_LE(gap, 3 * form.fontMetrics().averageCharWidth());
    EXPECT_LT(std::abs(l->geometry().center().y() - b.center().y()), l->height());
    // Something of the box is drawn where the box lies.
    bool drawn = false;
    const QRgb back = picture.pixel(b.left() + 1, form.height() - 2);
    for (int x = b.left(); x <= b.right() && !drawn; ++x)
      for (int y = b.top(); y <= b.bottom() && !drawn; ++y)
        drawn = picture.pixel(x, y) != back;
    EXPECT_TRUE(drawn);
  }
}

}  // namespace
