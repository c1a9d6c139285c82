#pragma once
// What the online upgrade offers the others (Role<Upgrade>); the default does nothing until
// it is installed.
class Upgrade {
 public:
  virtual ~Upgrade() = default;
  // Offers the upgrade, when its menu command is enabled.
  virtual void Offer() {}
};
