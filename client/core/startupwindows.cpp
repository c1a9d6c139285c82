#include "client/core/startupwindows.h"

#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QSlider>
#include <QVBoxLayout>

QPointer<TTntForm11> TntForm11;
QPointer<TTntForm23> TntForm23;
QPointer<TTntForm25> TntForm25;
QPointer<TForm7> Form7;

TTntForm11::TTntForm11(QWidget* parent)
    : TTntForm(QStringLiteral("TntForm11"), parent, Qt::Dialog) {
  setWindowTitle(QString::fromUtf8("用户登录"));
  auto* layout = new QVBoxLayout(this);
  TntComboBox1 = vcl::named(new QComboBox(this), "TntComboBox1", "TElComboBox");
  TntComboBox1->setEditable(true);
  layout->addWidget(TntComboBox1);
  resize(300, 200);
}

int TTntForm11::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  QPointer<TTntForm11> self(this);
  // The dialog's own close ends the nested loop.
  class Watch : public QObject {
   public:
    Watch(QEventLoop* l) : l_(l) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide || e->type() == QEvent::Close) l_->quit();
      return false;
    }
    QEventLoop* l_;
  } watch(&loop);
  installEventFilter(&watch);
  loop.exec();
  if (self) removeEventFilter(&watch);
  return 0;
}

TTntForm23::TTntForm23(QWidget* parent) : TTntForm(QStringLiteral("TntForm23"), parent) {
  resize(420, 320);
}

TTntForm25::TTntForm25(QWidget* parent) : TTntForm(QStringLiteral("TntForm25"), parent) {
  TrackBar1 = vcl::named(new QSlider(Qt::Vertical, this), "TrackBar1", "TTrackBar");
  TrackBar2 = vcl::named(new QSlider(Qt::Vertical, this), "TrackBar2", "TTrackBar");
  resize(640, 480);
}

TForm7::TForm7(QWidget* parent)
    : TTntForm(QStringLiteral("Form7"), parent, Qt::Window | Qt::FramelessWindowHint) {}
