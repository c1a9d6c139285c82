// The program's windows on an X server with a window manager, for the stacking test: a notice
// shown before the always-on-top main window is (as the registration wizard's success notice
// is), then the main window with the focus, then a notice, a question box, a transfer's open
// dialog, the "file exists" prompt and a message box over it (each modal one opened from
// inside the loop of the one before), and a window placed by the program below the bottom of
// the screen. Then the main window raises itself. Each line it prints names a window and its
// X window number ("main 0x1a00003"); "ready" follows the last. It ends when its standard
// input ends, and after a minute at the latest.
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "client/files/filedialogs.h"
#include "client/files/fileexistsform.h"
#include "client/seam/mainwindowparts.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "client/ui/windowplacement.h"
#include "platform/win/messagebox.h"

namespace {

void Print(const char* name, const QWidget* w) {
  std::printf("%s 0x%llx\n", name, static_cast<unsigned long long>(w->winId()));
  std::fflush(stdout);
}

// Runs `then` once a top-level window of class `T` is shown, with it.
template <class T>
void WhenShown(std::function<void(T*)> then) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, then] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* t = qobject_cast<T*>(w);
      if (!t || !t->isVisible()) continue;
      poll->deleteLater();
      poll->stop();
      then(t);
      return;
    }
  });
  poll->start(20);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [] {
    char buf[64];
    if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) ::_exit(0);
  });
  QTimer::singleShot(60000, [] { ::_exit(3); });

  // The main window as the program makes it: a frameless tool window above other programs'.
  QWidget main(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  main.setWindowTitle(QStringLiteral("main"));
  main.setGeometry(420, 300, 96, 350);
  mainwindowparts::Show(&main, nullptr);
  InstallWindowPlacement();
  Print("main", &main);
  TTntForm22* early =
      ShowNotice(0, 0, QStringLiteral("Registration succeeded"), QStringLiteral("Notice"), 100000);
  Print("early", early);
  // The main window comes once the window manager has had the time to take the notice on.
  QTimer::singleShot(200, [&] {
    main.show();
    main.activateWindow();
  });

  // A window the program places too low: 460 pixels tall at 579 on a 1024-pixel screen.
  QWidget low;
  low.setWindowTitle(QStringLiteral("low"));
  low.resize(400, 460);
  low.move(300, 579);

  QTimer::singleShot(400, [&] {
    TTntForm22* notice = ShowNotice(0, 0, QStringLiteral("The e-mail address is not valid."),
                                    QStringLiteral("Notice"), 100000);
    Print("notice", notice);
    WhenShown<TTntForm26>([&](TTntForm26* box) {
      Print("question", box);
      WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        Print("dialog", dialog);
        WhenShown<TTntForm32>([&](TTntForm32* exists) {
          Print("exists", exists);
          WhenShown<QMessageBox>([&](QMessageBox* message) {
            Print("message", message);
            // The main window brings itself to the top (as its docking does when it slides
            // in): what is for it stays above it.
            main.raise();
            low.show();
            Print("low", &low);
            // A picture of the screen with the window manager's frames, for a look, where the
            // run keeps pictures; it is taken once the frames had time to be drawn.
            const QString folder = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
            QTimer::singleShot(folder.isEmpty() ? 0 : 500, [folder] {
              if (!folder.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/stacking.png");
              std::printf("ready\n");
              std::fflush(stdout);
            });
          });
          win::messageBoxes().show(nullptr, QStringLiteral("File not found."),
                                   QStringLiteral("Open"), win::BoxIcon::Warning,
                                   win::BoxButtons::Ok);
        });
        (new TTntForm32)->Ask(true);
      });
      AskTransferFile(TransferDialog::Open);
    });
    AskYesNo(nullptr, QStringLiteral("invites you to a video chat. Accept?"),
             QStringLiteral("Notice 10001 Alice"), 100000);
  });
  return app.exec();
}
