#pragma once
// What the features below the main window show in it (Role<MainWindowShell>): the own number
// in its caption, the status button, the tray icon's animation and menu, and its part of a
// language load. The main window feature fills it; until then, and without a main window,
// nothing is shown and the icons do not cycle.
#include <QString>
#include <QStringList>

class MainWindowShell {
 public:
  virtual ~MainWindowShell() = default;
  // The caption and the status panel (ElPanel2) show `number`; the tray hint follows them.
  virtual void ShowAccountNumber(const QString& number) {}
  // The status button (QvSpeedButton3): its picture, by presence, and its text.
  virtual void ShowStatusPicture(int imageIndex) {}
  virtual void ShowStatusText(const QString& text) {}
  // The window shown and raised, unless the registration wizard or the login dialog is open.
  virtual void ShowMainWindow() {}
  // The tray icon's connect animation, whose steps drive the session's connect phases.
  virtual void SetCycleIcons(bool on) {}
  virtual bool CycleIcons() { return false; }
  // The tray icon's menu: the main menu, or none while a login attempt is under way.
  virtual void ShowTrayMenu(bool on) {}
  // A language was loaded: the window translates itself, the status button takes the line of
  // the session's presence, and the window its font.
  virtual void Translate() {}
  // The message lines of the language now in force (the hidden Memo1).
  virtual void ShowMessageLines(const QStringList& lines) {}
};
