#pragma once
// The windows the main window may free when one asks for it through WM_FREE_FORM
// (Role<FreeableForms>): a per-contact window is registered when it is made, and its close
// posts the request, so that it is never freed inside its own handlers. Until the main
// window's feature is installed nothing is registered, and a request frees nothing.
class QWidget;

class FreeableForms {
 public:
  virtual ~FreeableForms() = default;
  virtual void RegisterFreeableForm(QWidget* /*window*/) {}
};
