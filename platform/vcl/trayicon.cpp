#include "platform/vcl/trayicon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace vcl {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
  if (available()) {
    tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
              if (!enabled_) return;
              if (r == QSystemTrayIcon::DoubleClick) emit DblClick();
              if (r == QSystemTrayIcon::Trigger) emit Click();
            });
  }
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::setIconIndex(int index, const QIcon& icon) {
  iconIndex_ = index;
  if (!icon.isNull()) icon_ = icon;
  if (tray_ && !icon_.isNull()) tray_->setIcon(icon_);
}

void TrayIcon::setIconVisible(bool on) {
  visible_ = on;
  if (tray_) tray_->setVisible(on && !icon_.isNull());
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
