#include "platform/vcl/trayicon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vcl {

namespace trayicon_cpp {

class QtSystemTray : public SystemTray {
 public:
  bool available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
};

std::unique_ptr<SystemTray>& current() {
  static std::unique_ptr<SystemTray> tray;
  return tray;
}

}  // namespace trayicon_cpp

const SystemTray& systemTray() {
  auto& tray = trayicon_cpp::current();
  if (!tray) tray = std::make_unique<trayicon_cpp::QtSystemTray>();
  return *tray;
}

void setSystemTray(std::unique_ptr<SystemTray> tray) { trayicon_cpp::current() = std::move(tray); }

ScopedSystemTray::ScopedSystemTray(bool present)
    : previous_(std::move(trayicon_cpp::current())) {
  trayicon_cpp::current() = std::make_unique<FakeSystemTray>(present);
}

ScopedSystemTray::~ScopedSystemTray() { trayicon_cpp::current() = std::move(previous_); }

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() { return systemTray().available(); }

void TrayIcon::setIconIndex(int index, const QIcon& icon) {
  iconIndex_ = index;
  if (!icon.isNull()) icon_ = icon;
  if (tray_ && !icon_.isNull()) tray_->setIcon(icon_);
}

void TrayIcon::setIconVisible(bool on) {
  visible_ = on;
  if (tray_) {
    tray_->setVisible(on && !icon_.isNull());
  } else if (on && !lookedForTray_) {
    // Whether the desktop has a tray is asked over DBus (which may even start a bus); the
    // icon is first shown at the end of the start-up, so the question waits for the event
    // loop, behind what the loop has to do first (the first window), instead of holding it
    // up. It is asked once, as before.
    lookedForTray_ = true;
    QCoreApplication::postEvent(this, new QEvent(attachEvent()), Qt::LowEventPriority);
  }
}

QEvent::Type TrayIcon::attachEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool TrayIcon::event(QEvent* e) {
  if (e->type() != attachEvent()) return QObject::event(e);
  attach();
  return true;
}

void TrayIcon::attach() {
  if (!available()) return;
  tray_ = std::make_unique<QSystemTrayIcon>();
  connect(tray_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason r) {
            if (!enabled_) return;
            if (r == QSystemTrayIcon::DoubleClick) emit DblClick();
            if (r == QSystemTrayIcon::Trigger) emit Click();
          });
  // What was set while there was no tray icon yet.
  if (!icon_.isNull()) tray_->setIcon(icon_);
  if (!hint_.isEmpty()) tray_->setToolTip(hint_);
  if (menu_) tray_->setContextMenu(menu_);
  tray_->setVisible(visible_ && !icon_.isNull());
}

void TrayIcon::setHint(const QString& hint) {
  hint_ = hint;
  if (tray_) tray_->setToolTip(hint);
}

void TrayIcon::setPopupMenu(QMenu* menu) {
  menu_ = menu;
  if (tray_) tray_->setContextMenu(menu);
}

}  // namespace vcl
