/*
 * Builds the uninstaller's window around an Uninstaller it holds as a member: the constructor lays
 * out six hidden, disabled step boxes beside their labels, a hidden progress bar and the Start and
 * Close buttons, and sets the two callbacks through which the Uninstaller reports progress.
 * FormCreate, once called, either captions the window with the product or shows the refusal and
 * disables Start. StartBtnClick runs the removal once, then quits the application.
 */
#include "uninstall/uninstallform.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/win/messagebox.h"

TForm1::TForm1(const QStringList& parameters, const QString& self, QWidget* parent)
    : vcl::TTntForm(QStringLiteral("Form1"), parent), work_(parameters, self) {
  setWindowTitle(QStringLiteral("Uninstall program"));
  setFixedSize(469, 328);
  auto* layout = new QVBoxLayout(this);
  Label1 = vcl::named(
      new QLabel(QStringLiteral(
                     "To remove the software from your computer, click the Start button below."),
                 this),
      "Label1", "TLabel");
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  auto* grid = new QGridLayout;
  const char* labels[] = {"Aliases", "ActiveX/OCX components", "Files", "INI file entries",
                          "BDE",     "Registry entries"};
  const char* names[] = {"AliasesCB", "ActiveXCB", "FilesCB", "INIFilesCB", "BDECB", "RegistryCB"};
  QCheckBox** boxes[] = {&AliasesCB, &ActiveXCB, &FilesCB, &INIFilesCB, &BDECB, &RegistryCB};
  // A box keeps its room while it is hidden, and the labels' column takes the rest of the
  // width: a box that appears never moves its label away from it.
  for (int i = 0; i < 6; ++i) {
    *boxes[i] = vcl::named(new QCheckBox(this), names[i], "TCheckBox");
    (*boxes[i])->setEnabled(false);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    (*boxes[i])->setSizePolicy(policy);
    (*boxes[i])->hide();
    grid->addWidget(*boxes[i], i, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  ProgressBar1 = vcl::named(new QProgressBar(this), "ProgressBar1", "TProgressBar");
  ProgressBar1->setRange(0, 100);
  // The bar also keeps its room while hidden, so the buttons below never shift when it appears.
  QSizePolicy bar = ProgressBar1->sizePolicy();
  bar.setRetainSizeWhenHidden(true);
  ProgressBar1->setSizePolicy(bar);
  ProgressBar1->hide();
  layout->addWidget(ProgressBar1);
  auto* buttons = new QHBoxLayout;
  StartBtn = vcl::named(new QPushButton(QStringLiteral("&Start"), this), "StartBtn", "TButton");
  CloseBtn = vcl::named(new QPushButton(QStringLiteral("&Close"), this), "CloseBtn", "TButton");
  buttons->addStretch(1);
  buttons->addWidget(StartBtn);
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);
  connect(StartBtn, &QPushButton::clicked, this, &TForm1::StartBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TForm1::CloseBtnClick);
  // Run works inside the click handler, so processing events here is what lets the bar repaint
  // during a long step.
  work_.OnProgress = [this](int position) {
    ProgressBar1->setValue(position);
    QApplication::processEvents();
  };
  work_.OnStep = [this](int step, bool done) {
    QCheckBox* box = BoxOf(step);
    box->show();
    if (done) box->setChecked(true);
    // The bar shows only while step 1 or 2 is under way: OnStep(2, false) shows it, OnStep(2,
    // true) ticks FilesCB, hides the bar and resets it to 0.
    ProgressBar1->setVisible(!done && (step == 1 || step == 2));
    ProgressBar1->setValue(0);
    repaint();
    QApplication::processEvents();
  };
}

QCheckBox* TForm1::BoxOf(int step) const {
  QCheckBox* const boxes[] = {AliasesCB, ActiveXCB, FilesCB, INIFilesCB, BDECB, RegistryCB};
  // Clamping keeps any index inside the array: 7 gives RegistryCB, -1 gives AliasesCB.
  return boxes[std::clamp(step, 0, 5)];
}

void TForm1::FormCreate() {
  if (work_.Refusal().isEmpty()) {
    setWindowTitle(QStringLiteral("Remove ") + work_.ProductName());
    return;
  }
  StartBtn->setEnabled(false);
  win::messageBoxes().show(this, work_.Refusal(), QStringLiteral("Uninstall program"),
                           win::BoxIcon::Error, win::BoxButtons::Ok);
}

void TForm1::StartBtnClick() {
  // Disabled Start, after a refusal or once a run began, makes a direct call do nothing, so the
  // removal runs at most once.
  if (!StartBtn->isEnabled()) return;
  StartBtn->setEnabled(false);
  work_.Run();
  // Run has already shown the closing message, so the application ends here.
  QApplication::quit();
}
