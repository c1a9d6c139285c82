/*
 * Exercises vcl::Application and the win message helpers on a running Qt event loop. Exceptions
 * thrown while an event is delivered are caught, counted and shown through the replaceable
 * message-box service, and the loop keeps going. The tests swap in FakeMessageBoxes for this and
 * restore the previous service afterwards. Hooks registered with addHook see every event before
 * its receiver does and are removed by the id they return, even while hooks are running. Posted
 * and sent app messages reach a form's appMessage with their parameters and an optional guarded
 * object.
 */
#include "platform/vcl/application.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/vcl/form.h"
#include "platform/win/messagebox.h"

namespace {

// Throws on QEvent::User, standing for a handler that fails partway through dispatch.
class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("table is damaged");
    return QObject::event(e);
  }
};

// Records every app message it receives. It reports WM_APP + 7 as unhandled, so sendAppMessage can
// be seen returning false.
class Form : public vcl::TTntForm {
 public:
  Form() : TTntForm(QStringLiteral("TntForm99")) {}
  // One entry per delivered message, in order of arrival: message, wParam, lParam.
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
  // The raw pointer stays usable for inspection after ownership passes to setMessageBoxes; the
  // returned previous service is put back at the end.
  auto* fake = new win::FakeMessageBoxes;
  auto old = win::setMessageBoxes(std::unique_ptr<win::MessageBoxes>(fake));
  Thrower t;
  const int before = app->caughtExceptions();
  QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
  bool ranAfter = false;
  QTimer::singleShot(0, [&] { ranAfter = true; });
  // Processing twice ensures both the posted event and the zero-delay timer have been delivered.
  // ranAfter then proves the loop went on after the throw.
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
  // A hook sees events for every object, so it filters by receiver and type itself.
  const int id = app->addHook([&](QObject* receiver, QEvent* e) {
    if (receiver == &w && e->type() == QEvent::Resize) ++seen;
  });
  w.resize(50, 50);
  w.show();
  QCoreApplication::processEvents();
  w.resize(80, 80);
  QCoreApplication::processEvents();
  // Showing and resizing can produce more than one resize event, so only a lower bound is checked.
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
    // Throws only on its first call. The second event reaching it shows the hook stayed installed,
    // and the single message box shows the throw was reported once.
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

// A hook that counts how often it is copied.
struct CopyCountingHook {
  // Shared, so copies of the hook made inside the application all count into the same integer.
  std::shared_ptr<int> copies = std::make_shared<int>(0);
  int* seen;
  explicit CopyCountingHook(int* s) : seen(s) {}
  // Only copying counts; moves are defaulted and leave the count alone.
  CopyCountingHook(const CopyCountingHook& o) : copies(o.copies), seen(o.seen) { ++*copies; }
  CopyCountingHook(CopyCountingHook&&) = default;
  void operator()(QObject*, QEvent* e) const {
    if (e->type() == QEvent::User) ++*seen;
  }
};

TEST(Application, HooksAreNotCopiedForEachEvent) {
  auto* app = vcl::Application::instance();
  QObject target;
  int seen = 0;
  CopyCountingHook hook(&seen);
  const std::shared_ptr<int> copies = hook.copies;
  const int id = app->addHook(hook);
  // Taken after addHook, so copies made while registering are excluded and only per-event copies
  // would show.
  const int copiesBefore = *copies;
  for (int i = 0; i < 20; ++i) {
    QEvent e(QEvent::User);
    // sendEvent delivers synchronously, so all 20 events have run the hooks before the checks.
    QCoreApplication::sendEvent(&target, &e);
  }
  EXPECT_EQ(seen, 20);
  EXPECT_EQ(*copies, copiesBefore);
  app->removeHook(id);
}

TEST(Application, HooksAddedOrRemovedWhileTheHooksRun) {
  auto* app = vcl::Application::instance();
  QObject target;
  std::vector<std::string> calls;
  std::vector<int> added;
  int second = 0;
  auto send = [&] {
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&target, &e);
  };
  auto mine = [&](QEvent* e) { return e->type() == QEvent::User; };
  // The first hook removes the second one and adds many (the list grows under it).
  int first = 0;
  // The first hook holds the second's id through second. It clears that id after removal so the
  // removal and the 100 additions happen on one event only.
  first = app->addHook([&](QObject* r, QEvent* e) {
    if (r != &target || !mine(e)) return;
    calls.push_back("first");
    if (second != 0) {
      app->removeHook(second);
      second = 0;
      for (int i = 0; i < 100; ++i)
        added.push_back(app->addHook([&](QObject* r2, QEvent* e2) {
          if (r2 == &target && mine(e2)) calls.push_back("added");
        }));
    }
  });
  // The second hook stands for one whose state goes with its removal: once removed, it must
  // not run, not even in the dispatch under way.
  auto freed = std::make_shared<std::string>("second");
  second = app->addHook([&, freed](QObject* r, QEvent* e) {
    if (r == &target && mine(e)) calls.push_back(*freed);
  });
  // The third removes itself while it runs.
  int third = 0;
  // third is declared before the hook is added, so the lambda can read its own id through the
  // reference once addHook has returned it.
  third = app->addHook([&](QObject* r, QEvent* e) {
    if (r != &target || !mine(e)) return;
    calls.push_back("third");
    app->removeHook(third);
  });

  send();
  // The removed hook did not run; the added ones start with the next event.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  send();
  // Second event: first plus the 100 added hooks; the second and third hooks are gone.
  ASSERT_EQ(calls.size(), 101u);
  EXPECT_EQ(calls[0], "first");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "added"), 100);
  // Every remaining hook is removed, so the final send must record nothing.
  app->removeHook(first);
  for (int id : added) app->removeHook(id);
  calls.clear();
  send();
  EXPECT_TRUE(calls.empty());
}

TEST(PostedMessages, ArriveFromAnyThreadWithTheirParameters) {
  Form f;
  QObject carried;
  std::thread worker([&] {
    // Posted from another thread; the form receives them only when its posted events are processed
    // on this one.
    win::postAppMessage(&f, win::WM_SERVER_REACHABLE, 3, -4);
    win::postAppMessage(&f, win::WM_FREE_FORM, 0, 0, &carried);
  });
  worker.join();
  EXPECT_FALSE(win::postAppMessage(&f, win::WM_CLOSE));  // not an event type: refused
  // Delivers f's queued events now, in posting order, so got[0] is the WM_SERVER_REACHABLE
  // message.
  QCoreApplication::sendPostedEvents(&f);
  ASSERT_EQ(f.got.size(), 2u);
  EXPECT_EQ(std::get<0>(f.got[0]), win::WM_SERVER_REACHABLE);
  EXPECT_EQ(std::get<1>(f.got[0]), 3u);
  EXPECT_EQ(std::get<2>(f.got[0]), -4);
  EXPECT_EQ(f.lastObject, &carried);
  // sendAppMessage returns what appMessage returned; Form answers true for everything except
  // WM_APP + 7.
  EXPECT_TRUE(win::sendAppMessage(&f, win::WM_SEND_PENDING));
  EXPECT_FALSE(win::sendAppMessage(&f, win::WM_APP + 7));  // not handled
}

// The object is deleted between posting and delivery, and the message still arrives once, with the
// object as null instead of a dangling pointer.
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
  // named gives the widget its object name and design class. Parenting it to the form makes it one
  // of the form's components.
  auto* b = vcl::named(new QWidget(&f), "TntButton1", "TElButton");
  EXPECT_EQ(b->objectName(), QStringLiteral("TntButton1"));
  EXPECT_EQ(vcl::vclClassOf(b), QStringLiteral("TElButton"));
  EXPECT_EQ(f.designName(), QStringLiteral("TntForm99"));
  EXPECT_TRUE(f.components().contains(b));
}
