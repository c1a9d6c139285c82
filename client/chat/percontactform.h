#pragma once
// A window that exists once per user (a conversation, a received message, a profile, an
// authorisation request or notice): made without an owner, so that several of one class are
// top-level windows of their own, each keeping the number it is for.
//
// Closing only hides it: the window leaves its class's map (PerContactWindows) and is freed
// later by the main window (WM_FREE_FORM), never inside its own handlers. The free is asked
// for once, however often the window is closed.
#include <QPointer>
#include <cstdint>
#include <functional>

#include "platform/vcl/form.h"

class PerContactForm : public vcl::TTntForm {
  Q_OBJECT
 public:
  // `designName`: the class's design name ("TntForm14"), which every window of the class
  // shares and translates by.
  explicit PerContactForm(const QString& designName);

  std::int32_t ContactNumber() const { return contactNumber_; }
  void SetContactNumber(std::int32_t number) { contactNumber_ = number; }
  // Whether the window has been closed and its free asked for.
  bool FreeRequested() const { return freeRequested_; }

  // Closes the window as its close button does, also while it is hidden (a hidden window
  // gets no close event from the windowing system).
  void Close();

  // Set by the map that holds the window: told of the close before the free is asked for.
  std::function<void(PerContactForm*)> onClosed;

 protected:
  // Whether the window may close now (a send window refuses while its message is pending;
  // it is hidden all the same).
  virtual bool CanClose() { return true; }
  void closeEvent(QCloseEvent* e) override;

 private:
  std::int32_t contactNumber_ = 0;
  bool freeRequested_ = false;
};

// Asks the main window to free `window` (WM_FREE_FORM); without a main window it is freed
// from the event loop.
void PostFreeForm(QWidget* window);
// Lets the main window free `window` when it asks (RegisterFreeableForm).
void MakeFreeable(QWidget* window);
