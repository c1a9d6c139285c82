#pragma once
// What the registration wizard offers the others (Role<RegistrationWizard>); until it is
// installed there is no wizard: Show() answers false and the caller offers the login dialog.
class RegistrationWizard {
 public:
  virtual ~RegistrationWizard() = default;
  // Shows the wizard (modal: returns when it closes); false when there is none.
  virtual bool Show() { return false; }
  virtual bool Visible() { return false; }
  virtual void EnableButtons() {}             // after a registration attempt
  virtual void EnableRegistrationButton() {}  // after a refusal
  virtual void Close() {}
};
