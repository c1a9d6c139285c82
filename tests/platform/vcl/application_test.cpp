#include "platform/vcl/application.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <thread>

#include "platform/vcl/form.h"
#include "platform/win/messagebox.h"

namespace {

class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("table is damaged");
    return QObject::event(e);
  }
};

class Form : public vcl::TTntForm {
 public:
  Form() : TTntForm(QStringLiteral("TntForm99")) {}
  std::vector<std::tuple<unsigned, std::uintptr_t, std::intptr_t>> got;
  QObject* lastObject = nullptr;

 protected:
  bool appMessage(win::AppMessage& m) override {
    got.emplace_back(m.msg(), m.wParam(), m.lParam());
    lastObject = m.object();
    return m.msg() != win::WM_APP + 7;
  }
};

}  // namespace

TEST(Application, AnExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  auto* app = vcl::Application::instance();
  ASSERT_NE(app, nullptr);
  auto* fake = new win::FakeMessageBoxes;
  auto old = win::setMessageBoxes(std::unique_ptr<win::MessageBoxes>(fake));
  Thrower t;
  const int before = app->caughtExceptions();
  QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
  bool ranAfter = false;
  QTimer::singleShot(0, [&] { ranAfter = true; });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(app->caughtExceptions(), before + 1);
  ASSERT_EQ(fake->shown.size(), 1u);
  EXPECT_EQ(fake->shown[0].text, QStringLiteral("table is damaged"));
  EXPECT_TRUE(ranAfter);
  win::setMessageBoxes(std::move(old));
}

TEST(Application, TheHookSeesEventsButNeverConsumesThem) {
  auto* app = vcl::Application::instance();
  QWidget w;
  int seen = 0;
  const int id = app->addHook([&](QObject* receiver, QEvent* e) {
    if (receiver == &w && e->type() == QEvent::Resize) ++seen;
  });
  w.resize(50, 50);
  w.show();
  QCoreApplication::processEvents();
  w.resize(80, 80);
  QCoreApplication::processEvents();
  EXPECT_GE(seen, 1);
  EXPECT_EQ(w.size(), QSize(80, 80));  // the widget still got its events
  app->removeHook(id);
  const int after = seen;
  w.resize(90, 90);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, after);
}

TEST(Application, AHookThatThrowsDoesNotSwitchTheHooksOff) {
  auto* app = vcl::Application::instance();
  auto* fake = new win::FakeMessageBoxes;
  auto old = win::setMessageBoxes(std::unique_ptr<win::MessageBoxes>(fake));
  QObject target;
  int seen = 0;
  const int id = app->addHook([&](QObject* receiver, QEvent* e) {
    if (receiver != &target || e->type() != QEvent::User) return;
    if (++seen == 1) throw std::runtime_error("hook failed");
  });
  for (int i = 0; i < 2; ++i) {
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(fake->shown.size(), 1u);
  app->removeHook(id);
  win::setMessageBoxes(std::move(old));
}

TEST(PostedMessages, ArriveFromAnyThreadWithTheirParameters) {
  Form f;
  QObject carried;
  std::thread worker([&] {
    win::postAppMessage(&f, win::WM_SERVER_REACHABLE, 3, -4);
    win::postAppMessage(&f, win::WM_FREE_FORM, 0, 0, &carried);
  });
  worker.join();
  EXPECT_FALSE(win::postAppMessage(&f, win::WM_CLOSE));  // not an event type: refused
  QCoreApplication::sendPostedEvents(&f);
  ASSERT_EQ(f.got.size(), 2u);
  EXPECT_EQ(std::get<0>(f.got[0]), win::WM_SERVER_REACHABLE);
  EXPECT_EQ(std::get<1>(f.got[0]), 3u);
  EXPECT_EQ(std::get<2>(f.got[0]), -4);
  EXPECT_EQ(f.lastObject, &carried);
  EXPECT_TRUE(win::sendAppMessage(&f, win::WM_SEND_PENDING));
  EXPECT_FALSE(win::sendAppMessage(&f, win::WM_APP + 7));  // not handled
}

TEST(PostedMessages, AGuardedObjectThatDiedArrivesAsNull) {
  Form f;
  auto* gone = new QObject;
  win::postAppMessage(&f, win::WM_FREE_FORM, 0, 0, gone);
  delete gone;
  QCoreApplication::sendPostedEvents(&f);
  ASSERT_EQ(f.got.size(), 1u);
  EXPECT_EQ(f.lastObject, nullptr);
}

TEST(Components, CarryTheirNameAndDesignClass) {
  Form f;
  auto* b = vcl::named(new QWidget(&f), "TntButton1", "TElButton");
  EXPECT_EQ(b->objectName(), QStringLiteral("TntButton1"));
  EXPECT_EQ(vcl::vclClassOf(b), QStringLiteral("TElButton"));
  EXPECT_EQ(f.designName(), QStringLiteral("TntForm99"));
  EXPECT_TRUE(f.components().contains(b));
}
