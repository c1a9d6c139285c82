// Test entry: every test program runs headless on the offscreen platform unless the
// environment chose another one (the X11 tests run under xvfb-run with QT_QPA_PLATFORM=xcb).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vcl/application.h"

#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::Application app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
