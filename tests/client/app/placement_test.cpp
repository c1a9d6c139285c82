// The main window's placement and docking across a close and the next start: what was saved
// comes back exactly, docked windows slid out again.
#include <gtest/gtest.h>

#include "appfixture.h"
#include "client/app/initialization.h"
#include "client/mainwindow/mainwindow.h"
#include "client/store/appstate.h"
#include "client/store/productkey.h"
#include "client/store/settings.h"
#include "platform/vcl/fakedesktop.h"

namespace placement_test {

class Placement : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Quitting.store(false);
    auto d = std::make_unique<vcl::FakeDesktop>(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728));
    desk = d.get();
    scoped = std::make_unique<vcl::ScopedDesktop>(std::move(d));
  }
  void TearDown() override {
    AppFixture::TearDown();
    Quitting.store(false);
  }
  // One run of the program: the windows, the initialisation, `during`, and the close.
  void run(const std::function<void()>& during = {}) {
    createWindows();
    InitializeApplication();
    if (during) during();
    TntForm1->FormClose();
    AppFixture::TearDown();
  }
  QRect rect() const { return desk->WindowRect(TntForm1); }
  // The values as they are in the registry, before the start's clamp.
  static WindowPlacement stored() { return ProductKey::existing().placement(); }
  vcl::FakeDesktop* desk = nullptr;
  std::unique_ptr<vcl::ScopedDesktop> scoped;
};

TEST_F(Placement, AnUndockedWindowComesBackWhereItWas) {
  ASSERT_TRUE(SaveWindowPlacement({300, 66, 96, 450, false, 2, true}));
  run([&] {
    EXPECT_EQ(rect(), QRect(300, 66, 96, 450));
    ASSERT_NE(TntForm1->GetDockState(), nullptr);
    EXPECT_EQ(TntForm1->GetDockState()->docked, 0);
    EXPECT_EQ(TntForm1->GetDockState()->topmost, 1);
    EXPECT_TRUE(desk->topmost);
    desk->SetWindowRect(TntForm1, QRect(250, 100, 96, 450));  // the user moved it
  });
  EXPECT_EQ(stored(), (WindowPlacement{250, 100, 96, 450, false, 2, true}));
  run([&] { EXPECT_EQ(rect(), QRect(250, 100, 96, 450)); });
}

TEST_F(Placement, ADockedWindowStartsSlidOutAtItsEdge) {
  ASSERT_TRUE(SaveWindowPlacement({928, 0, 96, 728, true, 2, true}));
  for (int start = 0; start < 2; ++start)
    run([&] {
      const DockState* dock = TntForm1->GetDockState();
      ASSERT_NE(dock, nullptr);
      EXPECT_EQ(dock->docked, 1);
      EXPECT_EQ(dock->side, DockRight);
      EXPECT_EQ(dock->hidden, 1);
      EXPECT_EQ(rect(), QRect(1021, 0, 96, 728)) << start;
    });
  EXPECT_EQ(stored(), (WindowPlacement{1021, 0, 96, 728, true, 2, true}));
  run([&] {
    TntForm1->Docking.DockSlideIn();
    EXPECT_EQ(rect(), QRect(928, 0, 96, 728));
  });
}

TEST_F(Placement, DockingChangesWhatIsSaved) {
  ASSERT_TRUE(SaveWindowPlacement({300, 200, 96, 450, false, 2, true}));
  run([&] {
    MainWindowDocking& dock = TntForm1->Docking;
    dock.BeginDrag({500, 500});
    dock.DragTo({200, 500});  // far past the left edge
    EXPECT_EQ(rect(), QRect(0, 0, 96, 728));
  });
  EXPECT_EQ(stored(), (WindowPlacement{0, 0, 96, 728, true, DockLeft, true}));
}

}  // namespace placement_test
