// The driver starts with the program that links it: before the first start-up window it
// listens on the socket its variable names, and it outlives every window.
#include "client/app/startup.h"
#include "client/testdriver/testdriver.h"

namespace driverstart {

const bool kSet = [] {
  SetStartupCompanion([]() -> std::shared_ptr<void> {
    return std::shared_ptr<testdriver::TestDriver>(testdriver::TestDriver::FromEnvironment());
  });
  return true;
}();

}  // namespace driverstart
