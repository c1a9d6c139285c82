#pragma once
// A fresh call window and full-screen window for each test, the client's state reset around
// it, and the panels' content fitting counted instead of reaching the player and the capture.
#include <gtest/gtest.h>

#include <vector>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenswitch.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/seam/features.h"

class CallWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    TntForm25 = new TTntForm25;
    Form7 = new TForm7;
    TheFullScreenSwitch().SetResizers([this](int w, int h) { remoteFits.emplace_back(w, h); },
                                      [this] { ++localFits; });
  }
  void TearDown() override {
    ResetClientState();
    delete Form7.data();
    delete TntForm25.data();
  }
  std::vector<QSize> remoteFits;
  int localFits = 0;
};
