#pragma once
// What the send window and the message view share: the contact's portrait (a double-click
// opens the contact's profile), the history list that unfolds below the window's controls,
// and the window's own keys, which it sees before any of its controls.
#include <QLabel>
#include <cstdint>

#include "client/chat/historylist.h"
#include "client/chat/percontactform.h"

class QFrame;
class QKeyEvent;

class ConversationForm : public PerContactForm {
  Q_OBJECT
 public:
  // `compactHeight`: the client height that ends just above the history list; `fullHeight`
  // shows the list too.
  ConversationForm(const QString& designName, int compactHeight, int fullHeight);

  int PortraitIndex() const { return portraitIndex_; }
  void SetPortraitIndex(int index) { portraitIndex_ = index; }
  // Image1 shows the contact's portrait PortraitIndex().
  void ShowPortrait();

  bool HistoryShown() const { return historyShown_; }
  // The compact height, history flag cleared (the list keeps its entries).
  void ShowCompact();
  // History on/off: compact again, or the full height with the conversation read anew.
  void ToggleHistory();

  // The Shift, Ctrl, Alt and Meta keys held with a key (the keypad's flag left out).
  static Qt::KeyboardModifiers KeyChord(const QKeyEvent* e);

  int CompactHeight() const { return compactHeight_; }
  int FullHeight() const { return fullHeight_; }

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  HistoryList* LV1 = nullptr;

 protected:
  // The window's keys, `target` the control they were meant for; true when handled (the key
  // goes no further).
  virtual bool PreviewKey(QObject* target, QKeyEvent* e) = 0;
  // Whether the history keeps each entry's serial number (the send window can delete).
  virtual bool KeepsSerialNumbers() const = 0;
  // After the history was read: the send window gives its editor the focus.
  virtual void HistoryLoaded() {}
  // Every control made so far previews its keys through the window.
  void PreviewKeysOfChildren();
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // The portrait double-click: the contact becomes the current contact and its profile opens.
  void Image1DblClick();

 private:
  int compactHeight_;
  int fullHeight_;
  int portraitIndex_ = 0;
  bool historyShown_ = false;
};
