/*
 * Builds the header shared by the per-user handshake windows. The constructor lays out a
 * fixed-width tool window with a group of captions, two sunken panels and a drawn picture, and
 * installs the window as the picture's event filter. FillHeader stores the contact number, which
 * the picture's double click later reads, so it must run first. Subclasses pass in their height
 * and add their controls below the group.
 */
#include "client/social/userinfoform.h"

#include <QEvent>
#include <QPainter>

#include "client/contacts/contactcommands.h"
#include "client/seam/role.h"

namespace userinfoform {

// The fixed picture beside "用户详细资料": a small card with a head on it.
QPixmap DetailsPicture() {
  // The picture is drawn at run time on a transparent pixmap, so no image resource is needed. The
  // half-pixel offsets put the one-pixel antialiased outline on whole pixels.
  QPixmap p(24, 24);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QColor(70, 90, 140));
  g.setBrush(QColor(235, 240, 250));
  g.drawRoundedRect(QRectF(1.5, 3.5, 21, 17), 2, 2);
  g.setBrush(QColor(94, 156, 242));
  g.drawEllipse(QRectF(5, 7, 6, 6));
  g.drawRoundedRect(QRectF(4, 13.5, 8, 5), 2, 2);
  g.setPen(QColor(120, 130, 150));
  // Three short grey lines at y 9, 12 and 15 stand beside the head like lines of text.
  for (int y : {9, 12, 15}) g.drawLine(14, y, 19, y);
  return p;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, QRect at) {
  auto* l = vcl::named(new QLabel(QString::fromUtf8(text), parent), name, "TElLabel");
  l->setGeometry(at);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QLabel* Panel(QWidget* parent, const char* name, QRect at) {
  auto* l = vcl::named(new QLabel(parent), name, "TTntStaticText");
  l->setGeometry(at);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Plain text, so a number or nickname is never read as markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

}  // namespace userinfoform

UserInfoForm::UserInfoForm(const QString& designName, int height) : PerContactForm(designName) {
  using namespace userinfoform;
  // A tool window: above the main window (the program's window placement makes it transient
  // for it), with no task-bar entry of its own.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, height);
  TntGroupBox1 =
      vcl::named(new QGroupBox(QString::fromUtf8("用户信息"), this), "TntGroupBox1", "TElGroupBox");
  TntGroupBox1->setGeometry(6, 4, kWidth - 12, 78);
  // The captions are as wide as their longest translation ("Nickname"); a panel holds a
  // ten-digit number.
  TntLabel1 = Caption(TntGroupBox1, "TntLabel1", "号码", QRect(4, 20, 56, 20));
  TntStaticText1 = Panel(TntGroupBox1, "TntStaticText1", QRect(62, 20, 82, 20));
  TntLabel2 = Caption(TntGroupBox1, "TntLabel2", "昵称", QRect(146, 20, 64, 20));
  TntStaticText2 = Panel(TntGroupBox1, "TntStaticText2", QRect(214, 20, 96, 20));
  TntLabel3 = Caption(TntGroupBox1, "TntLabel3", "用户详细资料", QRect(4, 48, 148, 22));
  Image1 = vcl::named(new QLabel(TntGroupBox1), "Image1", "TImage");
  Image1->setGeometry(158, 47, 24, 24);
  Image1->setPixmap(DetailsPicture());
  // A QLabel has no double-click signal; the filter installed next catches the event on the
  // window's behalf.
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->installEventFilter(this);
}

void UserInfoForm::FillHeader(std::int32_t number) {
  SetContactNumber(number);
  TntStaticText1->setText(QString::number(number));
  TntStaticText2->setText(QString::number(number));
}

void UserInfoForm::Image1DblClick() {
  ContactCommands& commands = Role<ContactCommands>::Get();
  commands.SetCurrentContact(ContactNumber());
  commands.ShowContactProfile();
}

bool UserInfoForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Image1 && e->type() == QEvent::MouseButtonDblClick) {
    Image1DblClick();
    // Returning true consumes the double click so that nothing else handles it; every other event
    // goes on to the base filter.
    return true;
  }
  return PerContactForm::eventFilter(watched, e);
}
