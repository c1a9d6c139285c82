/*
 * Builds the setup's window as a stack of pages with Back, Next and Cancel buttons, and moves
 * through the pages one index at a time. From the program group page it runs an InstallKit in
 * place, with the event loop kept alive so progress shows, then moves to the good or bad result
 * page. running_ and closeWhenDone_ are shared with closeEvent: a close asked for during the copy
 * cancels the kit and is carried out only once Install has returned.
 */
#include "setup/kit/setupwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "setup/kit/setuptexts.h"

namespace setupwindow {

// Makes a page that holds only its bold heading in a vertical layout; the caller adds the page's
// widgets, and the loop in the constructor later adds the trailing stretch and puts the page into
// Pages.
QWidget* Page(const char* name, const QString& title, QWidget* parent) {
  auto* page = vcl::named(new QWidget(parent), name, "TDialogManager");
  auto* layout = new QVBoxLayout(page);
  auto* heading = new QLabel(title, page);
  QFont f = heading->font();
  f.setBold(true);
  heading->setFont(f);
  layout->addWidget(heading);
  return page;
}

}  // namespace setupwindow

TTntForm1::TTntForm1(SetupProgram& program, QString archive, qint32 offset, QWidget* parent)
    : vcl::TTntForm(QStringLiteral("TntForm1"), parent),
      program_(program),
      archive_(std::move(archive)),
      offset_(offset) {
  using setupwindow::Page;
  setWindowTitle(Text("Setup"));
  auto* layout = new QVBoxLayout(this);
  ProductLabel =
      vcl::named(new QLabel(QStringLiteral(" Varnel"), this), "ProductLabel", "TRotate3DLabel");
  QFont big = ProductLabel->font();
  big.setPointSize(big.pointSize() * 2);
  ProductLabel->setFont(big);
  layout->addWidget(ProductLabel);
  Pages = vcl::named(new QStackedWidget(this), "Pages", "TBackdrop");
  layout->addWidget(Pages, 1);

  WelcomeDlg = Page("WelcomeDlg", Text("Welcome"), Pages);
  WelcomeDlg->layout()->addWidget(new QLabel(
      Text("This program installs Varnel %1 on your computer.").arg(program_.Version()),
      WelcomeDlg));
  LicenseDlg = Page("LicenseDlg", Text("Licence agreement"), Pages);
  Memo1 = vcl::named(new QPlainTextEdit(LicenseDlg), "Memo1", "TMemo");
  Memo1->setReadOnly(true);
  Memo1->setPlainText(program_.EnglishAgreement ? SetupProgram::EnglishAgreementText()
                                                : SetupProgram::ChineseAgreement());
  LicenseDlg->layout()->addWidget(Memo1);
  SelectDestinationDlg = Page("SelectDestinationDlg", Text("Destination folder"), Pages);
  DestinationEdit =
      vcl::named(new QLineEdit(program_.DestDir, SelectDestinationDlg), "DestinationEdit", "TEdit");
  SelectDestinationDlg->layout()->addWidget(DestinationEdit);
  SelectFolderDlg = Page("SelectFolderDlg", Text("Program group"), Pages);
  FolderEdit =
      vcl::named(new QLineEdit(QString::fromLatin1(SetupProgram::kProduct), SelectFolderDlg),
                 "FolderEdit", "TEdit");
  SelectFolderDlg->layout()->addWidget(FolderEdit);
  CopyFileDlg = Page("CopyFileDlg", Text("Copying files"), Pages);
  CopyLabel = new QLabel(CopyFileDlg);
  CopyProgress = vcl::named(new QProgressBar(CopyFileDlg), "CopyProgress", "TProgressBar");
  CopyFileDlg->layout()->addWidget(CopyLabel);
  CopyFileDlg->layout()->addWidget(CopyProgress);
  GoodInstallationDlg = Page("GoodInstallationDlg", Text("Varnel is installed."), Pages);
  BadInstallationDlg =
      Page("BadInstallationDlg", Text("The installation failed."), Pages);
  BadLabel = new QLabel(BadInstallationDlg);
  BadLabel->setWordWrap(true);
  BadInstallationDlg->layout()->addWidget(BadLabel);
  // The order of this list is the order of the indices in Pages, and NextClick and BackClick step
  // through those indices by one, so a page moved here moves in the wizard too. The stretch is
  // added after each page's own widgets so they stay at the top.
  for (QWidget* p : {WelcomeDlg, LicenseDlg, SelectDestinationDlg, SelectFolderDlg, CopyFileDlg,
                     GoodInstallationDlg, BadInstallationDlg}) {
    static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    Pages->addWidget(p);
  }

  auto* buttons = new QHBoxLayout;
  BackButton =
      vcl::named(new QPushButton(Text("< &Back"), this), "BackButton", "TButton");
  NextButton =
      vcl::named(new QPushButton(Text("&Next >"), this), "NextButton", "TButton");
  CancelButton =
      vcl::named(new QPushButton(Text("Cancel"), this), "CancelButton", "TButton");
  buttons->addStretch(1);
  buttons->addWidget(BackButton);
  buttons->addWidget(NextButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(NextButton, &QPushButton::clicked, this, &TTntForm1::NextClick);
  connect(BackButton, &QPushButton::clicked, this, &TTntForm1::BackClick);
  // Cancel goes through close(), so closeEvent decides whether the window really closes.
  connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
  resize(560, 420);
  // Sets the button states for the first page; without it Back would be enabled on the welcome
  // page.
  ShowPage(WelcomeDlg);
}

QString TTntForm1::Text(const char* english) const {
  return SetupText(QString::fromUtf8(english), program_.CodePage());
}

// Back is enabled only on the three choosing pages, so the welcome, copy and result pages cannot
// step back. On the copy page Next and Cancel are both disabled; the window can then be left only
// through closeEvent.
void TTntForm1::ShowPage(QWidget* page) {
  Pages->setCurrentWidget(page);
  const bool choosing =
      page == LicenseDlg || page == SelectDestinationDlg || page == SelectFolderDlg;
  BackButton->setEnabled(choosing);
  const bool done = page == GoodInstallationDlg || page == BadInstallationDlg;
  NextButton->setText(done                      ? Text("&Finish")
                      : page == SelectFolderDlg ? Text("&Install")
                                                : Text("&Next >"));
  NextButton->setEnabled(page != CopyFileDlg);
  CancelButton->setEnabled(!done && page != CopyFileDlg);
}

void TTntForm1::BackClick() {
  // Clamped at index 0, although Back is already disabled on the welcome page.
  Pages->setCurrentIndex(std::max(0, Pages->currentIndex() - 1));
  ShowPage(Pages->currentWidget());
}

// The copy page is never reached through the last branch, because Next is disabled there and
// RunInstallation leaves it for a result page.
void TTntForm1::NextClick() {
  QWidget* page = Pages->currentWidget();
  if (page == GoodInstallationDlg || page == BadInstallationDlg) {
    close();
  } else if (page == SelectFolderDlg) {
    RunInstallation();
  } else {
    ShowPage(Pages->widget(Pages->currentIndex() + 1));
  }
}

void TTntForm1::RunInstallation() {
  // An empty field keeps the DestDir that SetupProgram already holds; otherwise the text is made
  // absolute against the current folder and cleaned, so "a/../b" becomes "<cwd>/b".
  const QString dest = DestinationEdit->text().trimmed();
  if (!dest.isEmpty()) program_.DestDir = QDir::cleanPath(QDir(dest).absolutePath());
  ShowPage(CopyFileDlg);
  InstallKit kit(program_, archive_, offset_);
  kit.Lock = lock_;
  // A group that is empty, holds a '/', or is "." or ".." is ignored, and the kit keeps its own
  // ProgramGroup.
  const QString group = FolderEdit->text().trimmed();
  if (!group.isEmpty() && !group.contains(QLatin1Char('/')) && group != QLatin1String("..") &&
      group != QLatin1String("."))
    kit.ProgramGroup = group;
  // Letting events run during Install repaints the progress and delivers a close request to
  // closeEvent while the kit is still working.
  kit.ProcessMessages = [] { QApplication::processEvents(); };
  kit.OnProgress = [this](const QString& file, int percent) {
    CopyLabel->setText(file);
    CopyProgress->setValue(percent);
  };
  // running_ points to a kit on this stack frame only while Install runs, and it is cleared before
  // the kit is destroyed.
  running_ = &kit;
  error_.clear();
  succeeded_ = kit.Install(&error_);
  running_ = nullptr;
  // error_ comes back in English; it is translated only for display, and Error() still returns it
  // in English.
  BadLabel->setText(SetupText(error_, program_.CodePage()));
  ShowPage(succeeded_ ? GoodInstallationDlg : BadInstallationDlg);
  // A close that was refused during the copy is carried out now, after the result page has been
  // set.
  if (closeWhenDone_) close();
}

// While a kit runs, the close is refused and the kit is cancelled; closeWhenDone_ makes
// RunInstallation close the window once Install has returned.
void TTntForm1::closeEvent(QCloseEvent* event) {
  if (running_) {
    running_->Cancel();
    closeWhenDone_ = true;
    event->ignore();
    return;
  }
  vcl::TTntForm::closeEvent(event);
}
