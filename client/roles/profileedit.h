#pragma once
// What the profile-edit window offers the others (Role<ProfileEdit>); the defaults do
// nothing until it is installed.
class ProfileEdit {
 public:
  virtual ~ProfileEdit() = default;
  virtual void EnableSave() {}            // the save button, once the server answered
  virtual void EnablePasswordChange() {}  // the password button, once the server answered
  virtual void Close() {}
};
