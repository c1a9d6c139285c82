// The setup's window: its pages in order, the destination chosen on its page, and the page
// that says how the installation ended.
#include "setup/kit/setupwindow.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include "client/store/productkey.h"
#include "setupsandbox.h"

namespace {

// The small program folder's archive, cut short by three bytes.
QString DamagedFiles1(const SetupSandbox& box) {
  const QString files1 = box.MakeFiles1();
  QByteArray bytes = box.dir.read("files.1");
  bytes.chop(3);
  box.dir.write("files.1", bytes);
  return files1;
}

TEST(SetupWindow, ThePagesLeadToTheInstallationIntoTheChosenFolder) {
  struct Case {
    bool damaged;
    const char* endPage;
  };
  for (const Case c : {Case{false, "GoodInstallationDlg"}, Case{true, "BadInstallationDlg"}}) {
    SCOPED_TRACE(c.endPage);
    SetupSandbox box;
    const QString files1 = c.damaged ? DamagedFiles1(box) : box.MakeFiles1();
    SetupProgram setup("1.2");
    ASSERT_TRUE(setup.TntFormCreate());
    TTntForm1 form(setup, files1, 0);
    EXPECT_EQ(form.windowTitle(), "Setup");
    QStringList pages;
    for (int i = 0; i < 4; ++i) {
      pages.append(form.Pages->currentWidget()->objectName());
      if (i == 2) form.DestinationEdit->setText(box.dir.file("chosen"));
      form.NextButton->click();
    }
    EXPECT_EQ(pages,
              (QStringList{"WelcomeDlg", "LicenseDlg", "SelectDestinationDlg", "SelectFolderDlg"}));
    EXPECT_EQ(form.Pages->currentWidget()->objectName(), c.endPage);
    EXPECT_EQ(form.Succeeded(), !c.damaged);
    EXPECT_EQ(QFileInfo::exists(box.dir.file("chosen/tolbi")), !c.damaged);
    if (!c.damaged) EXPECT_EQ(ProductKey().installPath(), box.dir.file("chosen"));
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith("Software licence agreement"));
  }
}

TEST(SetupWindow, ClosingTheWindowDuringTheCopyCancelsAndUndoesTheInstallation) {
  SetupSandbox box;
  const QString files1 = box.MakeFiles1();
  SetupProgram setup("1.2");
  ASSERT_TRUE(setup.TntFormCreate());
  TTntForm1 form(setup, files1, 0);
  form.show();
  for (int i = 0; i < 3; ++i) {
    if (i == 2) form.DestinationEdit->setText(box.dir.file("chosen"));
    form.NextButton->click();
  }
  ASSERT_EQ(form.Pages->currentWidget(), form.SelectFolderDlg);
  // The close arrives while the copy lets the window's events through.
  QTimer::singleShot(0, &form, [&form] { form.close(); });
  form.NextButton->click();
  EXPECT_FALSE(form.Succeeded());
  EXPECT_EQ(form.Error(), "The installation was cancelled");
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(box.dir.file("chosen")));
  EXPECT_EQ(ProductKey().installPath(), std::nullopt);
}

// Under a simplified Chinese interface the pages, their buttons and the reason of a failure
// are Chinese.
TEST(SetupWindow, APagesRunUnderChineseSpeaksChinese) {
  SetupSandbox box(936);
  const QString files1 = DamagedFiles1(box);
  SetupProgram setup("1.2");
  ASSERT_TRUE(setup.TntFormCreate());
  TTntForm1 form(setup, files1, 0);
  EXPECT_EQ(form.windowTitle(), "安装");
  EXPECT_EQ(form.NextButton->text(), "下一步(&N) >");
  EXPECT_EQ(form.CancelButton->text(), "取消");
  for (int i = 0; i < 3; ++i) form.NextButton->click();
  EXPECT_EQ(form.NextButton->text(), "安装(&I)");
  form.NextButton->click();
  ASSERT_EQ(form.Pages->currentWidget(), form.BadInstallationDlg);
  EXPECT_EQ(form.NextButton->text(), "完成(&F)");
  // Whatever the damage, the reason reads in Chinese, and only file names stay as they are.
  const QString reason = form.BadLabel->text();
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_FALSE(reason.contains(QRegularExpression("\\b(the|The|Cannot|file|damaged)\\b")))
      << reason.toStdString();
  QStringList headings;
  for (QLabel* l : form.findChildren<QLabel*>())
    if (l->font().bold()) headings.append(l->text());
  EXPECT_TRUE(headings.contains("欢迎") && headings.contains("安装失败。")) << headings.join(", ").toStdString();
}

}  // namespace
