#pragma once
// The setup's window (caption "Setup"): the pages of the installation in order, welcome,
// licence, destination folder, program group, then the copy with its progress and the
// page that says how it ended.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include "platform/vcl/form.h"
#include "setup/kit/installkit.h"
#include "setup/kit/setupprogram.h"

class TTntForm1 : public vcl::TTntForm {
  Q_OBJECT
 public:
  TTntForm1(SetupProgram& program, QString archive, qint32 offset, QWidget* parent = nullptr);

  QStackedWidget* Pages;
  QWidget* WelcomeDlg;
  QWidget* LicenseDlg;
  QWidget* SelectDestinationDlg;
  QWidget* SelectFolderDlg;
  QWidget* CopyFileDlg;
  QWidget* GoodInstallationDlg;
  QWidget* BadInstallationDlg;
  QLabel* ProductLabel;
  QPlainTextEdit* Memo1;
  QLineEdit* DestinationEdit;
  QLineEdit* FolderEdit;
  QProgressBar* CopyProgress;
  QLabel* CopyLabel;
  QLabel* BadLabel;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* CancelButton;

  // The installation's result once it ran.
  bool Succeeded() const { return succeeded_; }
  // Why it failed, or "The installation was cancelled".
  const QString& Error() const { return error_; }
  // The run's locks: the folder chosen on the pages gets its lock before it is written.
  void SetLock(SetupLock* lock) { lock_ = lock; }

 protected:
  // Closing the window while the files are copied cancels the installation, which then
  // undoes what it did before the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void NextClick();
  void BackClick();
  void ShowPage(QWidget* page);
  void RunInstallation();
  // A text of the pages in the setup's language.
  QString Text(const char* english) const;

  SetupProgram& program_;
  QString archive_;
  qint32 offset_;
  bool succeeded_ = false;
  QString error_;
  InstallKit* running_ = nullptr;
  SetupLock* lock_ = nullptr;
  bool closeWhenDone_ = false;
};
