/*
 * Builds the device wizard window by hand: three labelled, non-editable drop-down lists and a
 * close button at fixed places. Each pick the user makes is written through StoreDeviceChoice.
 * ShowDevices refills the lists under the filling_ flag, so that the index changes caused by
 * clearing and refilling are not taken for picks. An event filter drops key presses aimed at the
 * lists. DeviceWizardWindow makes the single window on demand through the guarded TntForm36
 * pointer.
 */
#include "client/callwindow/devicewizard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "client/callwindow/devicechoice.h"
#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "client/ui/fittedlabel.h"

QPointer<TTntForm36> TntForm36;

namespace devicewizard_cpp {

// Up to its list's edge; a longer text is drawn whole in a face that fits.
QLabel* label(QWidget* parent, const char* name, const char* text, int top) {
  auto* l = vcl::named(new FittedLabel(parent), name, "TElLabel");
  l->setText(QString::fromUtf8(text));
  // Labels sit 3 pixels below their list's top. Starting at x 8 with width 136, each label ends at
  // x 144, where the lists begin.
  l->setGeometry(8, top + 3, 136, 16);
  return l;
}

QComboBox* list(QWidget* parent, const char* name, int top) {
  auto* c = vcl::named(new QComboBox(parent), name, "TTntComboBox");
  c->setEditable(false);
  // Each list runs from x 144 to 409 (144 + 265), inside the form's fixed 415-pixel width.
  c->setGeometry(144, top, 265, 21);
  return c;
}

}  // namespace devicewizard_cpp

using namespace devicewizard_cpp;

TTntForm36::TTntForm36(QWidget* parent) : TTntForm(QStringLiteral("TntForm36"), parent) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QString::fromUtf8("音频视频先导"));
  setFixedSize(415, 117);
  TntLabel1 = label(this, "TntLabel1", "视频设备", 8);
  TntLabel2 = label(this, "TntLabel2", "语音输入设备", 32);
  TntLabel3 = label(this, "TntLabel3", "语音输出设备", 56);
  TntComboBox1 = list(this, "TntComboBox1", 8);
  TntComboBox2 = list(this, "TntComboBox2", 32);
  TntComboBox3 = list(this, "TntComboBox3", 56);
  TntButton1 =
      vcl::named(new QPushButton(QString::fromUtf8("关闭"), this), "TntButton1", "TElPopupButton");
  TntButton1->setGeometry(328, 88, 75, 23);
  // The filter sits on each list, so eventFilter sees their key events before the lists do.
  for (QComboBox* c : {TntComboBox1, TntComboBox2, TntComboBox3}) c->installEventFilter(this);
  // A change of the chosen entry is the user's unless the wizard is filling its lists.
  connect(TntComboBox1, &QComboBox::currentIndexChanged, this, &TTntForm36::TntComboBox1Change);
  connect(TntComboBox2, &QComboBox::currentIndexChanged, this, &TTntForm36::TntComboBox2Change);
  connect(TntComboBox3, &QComboBox::currentIndexChanged, this, &TTntForm36::TntComboBox3Change);
  connect(TntButton1, &QPushButton::clicked, this, &TTntForm36::TntButton1Click);
  // Called only after every control has been made, so all of them exist when the window is
  // translated.
  TntFormCreate();
}

void TTntForm36::TntFormCreate() {
  TranslateWindowAtCreation(this);
}

void TTntForm36::ShowDevices(const QStringList& video, const QStringList& audioIn,
                             const QStringList& audioOut, int vDevice, int aInDevice,
                             int aOutDevice) {
  // While this is set, the three change handlers store nothing.
  filling_ = true;
  const struct {
    QComboBox* box;
    const QStringList& names;
    int index;
  } lists[] = {{TntComboBox1, video, vDevice},
               {TntComboBox2, audioIn, aInDevice},
               {TntComboBox3, audioOut, aOutDevice}};
  for (const auto& l : lists) {
    // Both the clear and the setCurrentIndex below can emit currentIndexChanged; with filling_
    // set, those signals are ignored.
    l.box->clear();
    l.box->addItems(l.names);
    // An index outside the list selects nothing: for example 3 with two names, or -1, becomes -1,
    // which leaves the box's text empty.
    l.box->setCurrentIndex(l.index >= 0 && l.index < l.names.size() ? l.index : -1);
  }
  // Cleared only after all three lists are filled, so a later change is taken as the user's.
  filling_ = false;
}

void TTntForm36::TntComboBox1Change() {
  if (!filling_) StoreDeviceChoice(DeviceKind::Video, TntComboBox1->currentIndex());
}

void TTntForm36::TntComboBox2Change() {
  if (!filling_) StoreDeviceChoice(DeviceKind::AudioIn, TntComboBox2->currentIndex());
}

void TTntForm36::TntComboBox3Change() {
  if (!filling_) StoreDeviceChoice(DeviceKind::AudioOut, TntComboBox3->currentIndex());
}

void TTntForm36::TntButton1Click() {
  close();
}

bool TTntForm36::eventFilter(QObject* watched, QEvent* event) {
  // Only the three lists are filtered; events for any other object go on to the base class's
  // filter.
  const bool list = watched == TntComboBox1 || watched == TntComboBox2 || watched == TntComboBox3;
  // Both the key press and its shortcut-override step are stopped before the list sees them, so
  // typing never changes the choice.
  if (list && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
    return true;  // TntComboBox1KeyDown / KeyPress: the key is discarded
  return TTntForm::eventFilter(watched, event);
}

TTntForm36* DeviceWizardWindow() {
  // The QPointer turns null once the window is deleted, so a freed wizard is made again here.
  if (!TntForm36) TntForm36 = new TTntForm36;
  return TntForm36;
}
