// uninstall: removes the product named by its parameters, by the install log the setup left.
//
//   uninstall [--unattended] <product>
//
// --unattended presses Start at once; questions are answered No (a shared file stays) and
// messages go to the standard error.
#include <QApplication>
#include <QFileInfo>

#include "setup/kit/printedboxes.h"
#include "uninstall/uninstallform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList parameters = app.arguments().mid(1);
  const bool unattended =
      !parameters.isEmpty() && parameters.first() == QLatin1String("--unattended");
  if (unattended) {
    parameters.removeFirst();
    win::setMessageBoxes(std::make_unique<PrintedMessageBoxes>());
  }
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  TForm1 form(parameters, self);
  form.show();
  form.FormCreate();
  if (unattended) {
    if (!form.StartBtn->isEnabled()) return 1;
    form.StartBtnClick();
    return form.Work().Failures().isEmpty() ? 0 : 1;
  }
  return app.exec();
}
