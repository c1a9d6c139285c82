// The uninstaller's window: a start without a product, or with one that is not its own,
// shows the error and leaves Start disabled; a good start is captioned with the product.
#include "uninstall/uninstallform.h"

#include <gtest/gtest.h>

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
