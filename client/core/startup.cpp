#include "client/core/startup.h"

#include "client/core/initialization.h"
#include "client/core/mainwindow.h"
#include "client/core/startupwindows.h"
#include "platform/vcl/application.h"

int RunTolbi(int argc, char** argv) {
  vcl::Application app(argc, argv);
  app.setApplicationName(QStringLiteral("Tolbrin"));
  try {
    auto* main = new TTntForm1;
    TntForm3 = new TTntForm3;
    TntForm11 = new TTntForm11;
    TntForm23 = new TTntForm23;
    TntForm25 = new TTntForm25;
    Form7 = new TForm7;
    InitializeApplication();
    app.exec();
    delete main;
  } catch (const std::exception& e) {
    app.showException(QString::fromUtf8(e.what()));
  }
  return 0;
}
