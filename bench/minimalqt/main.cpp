// The yardstick of the start-up benchmark: the least a Qt Widgets program does before a window
// of its own is on the screen. It shows one top-level QWidget titled argv[1] (of about the login
// dialog's size) and idles until it is killed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral("minimal_qt_window"));
  window.resize(360, 170);
  window.show();
  return app.exec();
}
