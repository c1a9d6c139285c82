#pragma once
// The uninstaller's window (caption "Remove <product>"): one Start runs every step of the
// removal in order, ticking each step's box as it ends.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/vcl/form.h"
#include "uninstall/uninstaller.h"

class TForm1 : public vcl::TTntForm {
  Q_OBJECT
 public:
  TForm1(const QStringList& parameters, const QString& self, QWidget* parent = nullptr);

  // Shows the refusal of a wrong start; the window then stays with Start disabled.
  void FormCreate();
  void StartBtnClick();
  void CloseBtnClick() { close(); }

  QLabel* Label1;
  QCheckBox* AliasesCB;
  QCheckBox* ActiveXCB;
  QCheckBox* FilesCB;
  QCheckBox* INIFilesCB;
  QCheckBox* BDECB;
  QCheckBox* RegistryCB;
  QProgressBar* ProgressBar1;
  QPushButton* StartBtn;
  QPushButton* CloseBtn;

  Uninstaller& Work() { return work_; }

 private:
  QCheckBox* BoxOf(int step) const;

  Uninstaller work_;
};
