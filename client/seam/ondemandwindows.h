#pragma once
// The single windows created on first use (search results, settings, about...). Each feature
// adds the pointer through which it reaches its window; FreeHiddenForms frees every one that
// exists and is hidden and clears that pointer, so that the next use creates the window again.
// The main window's housekeeping runs it once a second. Main thread only.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class OnDemandWindows {
 public:
  template <class Form>
  void Add(QPointer<Form>* slot) {
    Add([slot]() -> QWidget* { return slot->data(); }, [slot] { *slot = nullptr; });
  }
  void Add(std::function<QWidget*()> get, std::function<void()> clear);

  // Frees (deleteLater) each hidden window, except one whose modal loop still runs; its
  // pointer is cleared at once, and every other guarded pointer to it becomes null when it
  // is deleted. Returns how many went.
  int FreeHiddenForms();
  int Count() const { return static_cast<int>(slots_.size()); }

 private:
  struct Slot {
    std::function<QWidget*()> get;
    std::function<void()> clear;
  };
  std::vector<Slot> slots_;
};

// The program's on-demand windows.
OnDemandWindows& OnDemandForms();
