// The program's windows on an X server with a window manager, for the stacking test: a notice
// shown before the always-on-top main window is (as the registration wizard's success notice
// is), then the main window with the focus, then a notice, a question box, a transfer's open
// dialog, the "file exists" prompt and a message box over it (each modal one opened from
// inside the loop of the one before), and a window placed by the program below the bottom of
// the screen. Then the main window raises itself. Each line it prints names a window and its
// X window number ("main 0x1a00003"); "ready" follows the last. It ends when its standard
// input ends, and after a minute at the latest.
//
// With the arguments "windows X,Y,W,H" it shows the main window at that place instead and
// then, one at a time, each window of its own the user opens from the program (the settings,
// the profile editor, a message window, the call window...), as its opener shows it: it
// prints "name number" for each and waits for a line "next" before it hides that one and
// shows the next. After the last it activates the main window ("main-active"), at "next"
// the last window again ("again"), and at "next" it prints "done". A line "grab FILE" saves a
// picture of the screen there and answers "grabbed". It ends after five
// minutes at the latest. With the argument "questions" it shows a question box for each line
// "ask TITLE<tab>TEXT" (the one before goes), prints "question number", and saves a picture
// of the screen for "grab FILE" ("grabbed"). With the argument "other" it is another program: it shows one
// plain window over the middle of the screen, asks for the focus for it and prints its number.
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/devicewizard.h"
#include "client/chat/messagemanager.h"
#include "client/chat/sendwindow.h"
#include "client/chat/viewwindow.h"
#include "client/files/filedialogs.h"
#include "client/files/fileexistsform.h"
#include "client/files/fileprogresswindow.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profileviewer.h"
#include "client/remote/remoteviewer.h"
#include "client/search/resultswindow.h"
#include "client/service/aboutwindow.h"
#include "client/service/settingswindow.h"
#include "client/service/upgradewindow.h"
#include "client/social/historywindow.h"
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

// The main window as the program makes it: a frameless tool window above other programs'.
QWidget* NewMainWindow() {
  return new QWidget(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint |
                                  Qt::WindowStaysOnTopHint);
}

struct OwnWindow {
  const char* name;
  QWidget* (*make)();
};

// The windows of their own the user opens, made as the program makes them.
const OwnWindow kOwnWindows[] = {
    {"settings", [] { return static_cast<QWidget*>(new TTntForm19); }},
    {"about", [] { return static_cast<QWidget*>(new TTntForm34); }},
    {"profile-editor", [] { return static_cast<QWidget*>(new TTntForm13(0)); }},
    {"profile-viewer", [] { return static_cast<QWidget*>(new TTntForm17(10002, 0)); }},
    {"search-results", [] { return static_cast<QWidget*>(new TTntForm9); }},
    {"send-message", [] { return static_cast<QWidget*>(new TTntForm14); }},
    {"view-message", [] { return static_cast<QWidget*>(new TTntForm16); }},
    {"message-manager", [] { return static_cast<QWidget*>(new TTntForm20); }},
    {"system-history", [] { return static_cast<QWidget*>(new TTntForm21); }},
    {"device-wizard", [] { return static_cast<QWidget*>(new TTntForm36); }},
    {"call", [] { return static_cast<QWidget*>(new TTntForm25); }},
    {"remote-viewer", [] { return static_cast<QWidget*>(new TTntForm35); }},
    {"send-progress", [] { return static_cast<QWidget*>(new FileProgressWindow(FileProgressWindow::Send)); }},
    {"receive-progress",
     [] { return static_cast<QWidget*>(new FileProgressWindow(FileProgressWindow::Receive)); }},
    {"upgrade", [] { return static_cast<QWidget*>(new TTntForm28); }},
};

// Shows a window as the program's openers do.
void Open(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

// Runs `work` for each line of the standard input, from the event loop, after saving a
// picture of the screen for a line "grab FILE" ("grabbed"); the peer ends with its input.
void OnEachLine(std::function<void(const QByteArray&)> work) {
  auto* reader = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
  auto input = std::make_shared<QByteArray>();
  QObject::connect(reader, &QSocketNotifier::activated, [input, work] {
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) ::_exit(0);
    input->append(buf, static_cast<qsizetype>(n));
    for (qsizetype end; (end = input->indexOf('\n')) >= 0; input->remove(0, end + 1)) {
      const QByteArray line = input->left(end).trimmed();
      if (line.startsWith("grab ")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(line.mid(5)));
        std::printf("grabbed\n");
        std::fflush(stdout);
      }
      work(line);
    }
  });
}

// The "windows" run: each step waits for a line "next" on the standard input.
int RunOwnWindows(QApplication& app, const QRect& mainPlace) {
  QWidget* main = NewMainWindow();
  main->setWindowTitle(QStringLiteral("main"));
  main->setGeometry(mainPlace);
  mainwindowparts::Show(main, nullptr);
  InstallWindowPlacement();
  Open(main);
  Print("main", main);

  QList<QPointer<QWidget>> shown;
  int step = 0;
  const int count = static_cast<int>(std::size(kOwnWindows));
  const auto next = [&] {
    if (step < count) {
      if (!shown.isEmpty() && shown.last()) shown.last()->hide();
      QWidget* w = kOwnWindows[step].make();
      shown.append(w);
      Open(w);
      Print(kOwnWindows[step].name, w);
    } else if (step == count) {
      Open(main);
      std::printf("main-active\n");
    } else if (step == count + 1) {
      Open(shown.last());
      std::printf("again\n");
    } else {
      std::printf("done\n");
    }
    std::fflush(stdout);
    ++step;
  };
  OnEachLine([&](const QByteArray& line) {
    if (line == "next") next();
  });
  next();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 2 && QByteArray(argv[1]) == "questions") {
    QTimer::singleShot(300000, [] { ::_exit(3); });
    InstallWindowPlacement();
    QPointer<TTntForm26> box;
    OnEachLine([&](const QByteArray& line) {
      if (!line.startsWith("ask ")) return;
      const QList<QByteArray> parts = line.mid(4).split('\t');
      delete box.data();
      box = new TTntForm26(QString::fromUtf8(parts.value(1)), QString::fromUtf8(parts.value(0)),
                           100000);
      Open(box);
      Print("question", box);
    });
    return app.exec();
  }
  if (argc == 2 && QByteArray(argv[1]) == "other") {
    QTimer::singleShot(300000, [] { ::_exit(3); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
      char buf[64];
      if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) ::_exit(0);
    });
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(200, 100, 880, 600);
    Open(&other);
    Print("other", &other);
    return app.exec();
  }
  if (argc == 3 && QByteArray(argv[1]) == "windows") {
    QTimer::singleShot(300000, [] { ::_exit(3); });
    const QList<QByteArray> n = QByteArray(argv[2]).split(',');
    if (n.size() != 4) return 2;
    return RunOwnWindows(app, QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()));
  }
  QTimer::singleShot(60000, [] { ::_exit(3); });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [] {
    char buf[64];
    if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) ::_exit(0);
  });

  QWidget& main = *NewMainWindow();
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
