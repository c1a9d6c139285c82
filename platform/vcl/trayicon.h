#pragma once
// The tray icon. Where the desktop has a system tray it shows there; elsewhere (headless, or
// a desktop without a tray) it keeps its state so that the program behaves the same. The
// system tray is looked for only once the icon is first made visible, from the event loop;
// until then the icon keeps its state alone.
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace vcl {

// Whether the desktop has a system tray. Without one, whatever the program would hide into
// the tray has to stay reachable some other way (the main window keeps a task-bar entry).
class SystemTray {
 public:
  virtual ~SystemTray() = default;
  virtual bool available() const = 0;
};

// The system tray in use: Qt's unless another was set; nullptr goes back to Qt's.
const SystemTray& systemTray();
void setSystemTray(std::unique_ptr<SystemTray> tray);

// A tray that answers as a test says, set for the test's life.
class FakeSystemTray : public SystemTray {
 public:
  explicit FakeSystemTray(bool present) : present_(present) {}
  bool available() const override { return present_; }

 private:
  bool present_;
};

class ScopedSystemTray {
 public:
  explicit ScopedSystemTray(bool present);
  ~ScopedSystemTray();
  ScopedSystemTray(const ScopedSystemTray&) = delete;
  ScopedSystemTray& operator=(const ScopedSystemTray&) = delete;

 private:
  std::unique_ptr<SystemTray> previous_;
};

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TrayIcon(QObject* parent = nullptr);
  ~TrayIcon() override;

  int IconIndex() const { return iconIndex_; }
  void setIconIndex(int index, const QIcon& icon = QIcon());
  bool Enabled() const { return enabled_; }  // whether clicks are reported
  void setEnabled(bool on) { enabled_ = on; }
  bool IconVisible() const { return visible_; }
  void setIconVisible(bool on);
  QString Hint() const { return hint_; }
  void setHint(const QString& hint);
  void setPopupMenu(QMenu* menu);
  QMenu* PopupMenu() const { return menu_; }

  // Whether the system tray in use has a tray (systemTray()).
  static bool available();

 protected:
  bool event(QEvent* e) override;

 signals:
  void DblClick();
  void Click();

 private:
  // Creates the system tray icon with the state set so far, where the desktop has a tray.
  void attach();
  static QEvent::Type attachEvent();

  int iconIndex_ = 0;
  bool enabled_ = false;
  bool visible_ = false;
  bool lookedForTray_ = false;
  QString hint_;
  QIcon icon_;
  QPointer<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace vcl
