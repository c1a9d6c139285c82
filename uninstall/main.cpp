// uninstall: removes the product named by its parameters, by the install log the setup left.
//
//   uninstall [--unattended] <product>
//
// --unattended presses Start at once; questions are answered No (a shared file stays) and
// messages go to the standard error. It needs no display.
//
// Without --unattended it needs a display; where there is none it says so and exits with 1.
//
// Exit code 0 when everything went; 1, with the reason on the standard error, when it refused,
// was closed before Start or could not remove something.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "setup/kit/missingdisplay.h"
#include "setup/kit/printedboxes.h"
#include "uninstall/uninstallform.h"

int main(int argc, char** argv) {
  const bool unattended = argc > 1 && std::strcmp(argv[1], "--unattended") == 0;
  // Nothing is shown in an unattended run, so it runs where no display is, as the setup does.
  if (unattended) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!unattended) missingdisplay::Watch("uninstall");
  QApplication app(argc, argv);
  missingdisplay::Unwatch();
  QStringList parameters = app.arguments().mid(1);
  if (unattended) {
    parameters.removeFirst();
    win::setMessageBoxes(std::make_unique<PrintedMessageBoxes>());
  }
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  TForm1 form(parameters, self);
  form.show();
  form.FormCreate();
  if (!unattended)
    app.exec();
  else if (form.StartBtn->isEnabled())
    form.StartBtnClick();
  const Uninstaller& work = form.Work();
  if (!work.Refusal().isEmpty()) {
    std::fprintf(stderr, "uninstall: %s\n", qPrintable(work.Refusal()));
    return 1;
  }
  if (form.StartBtn->isEnabled()) {
    std::fprintf(stderr, "uninstall: closed before anything was removed\n");
    return 1;
  }
  if (work.Failures().isEmpty()) return 0;
  std::fprintf(stderr, "uninstall: could not remove %s\n",
               qPrintable(work.Failures().join(QStringLiteral(", "))));
  return 1;
}
