#pragma once
// A program with windows started where no display can be reached: Qt ends it with an abort
// (exit code 134) and a text about platform plugins. The setup and the uninstaller say why
// instead and exit with 1, as for any other refusal. Header only: the uninstaller is a
// program of its own.
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace missingdisplay {

inline const char* g_program = "";
inline QtMessageHandler g_previous = nullptr;

inline void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    if (g_previous) g_previous(type, context, text);
    return;
  }
  const QByteArray display = qgetenv("DISPLAY");
  std::fprintf(stderr,
               "%s: there is no display to show the window on (%s); run it on the desktop, or "
               "with --unattended to run it without a window\n",
               g_program,
               display.isEmpty() ? "DISPLAY is not set"
                                 : qPrintable(QStringLiteral("DISPLAY=%1 cannot be reached")
                                                  .arg(QString::fromLocal8Bit(display))));
  std::fflush(stderr);
  _exit(1);
}

// From here until Unwatch(), Qt's failure to reach a display ends the program with 1.
inline void Watch(const char* program) {
  g_program = program;
  g_previous = qInstallMessageHandler(Handler);
}

inline void Unwatch() {
  qInstallMessageHandler(g_previous);
}

}  // namespace missingdisplay
