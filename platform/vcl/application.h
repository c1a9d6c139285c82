#pragma once
// The application object.
//
// Exceptions that escape an event handler are caught around dispatch and shown, and the
// program goes on, as users of the original expect. The message hook sees every event of
// the loop before it is delivered and can never consume one.
#include <QApplication>

#include <functional>
#include <memory>
#include <vector>

namespace vcl {

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);
  ~Application() override;

  static Application* instance();

  bool notify(QObject* receiver, QEvent* event) override;

  using Hook = std::function<void(QObject* receiver, QEvent* event)>;
  // Adds a hook; returns an id for removeHook. A hook added while the hooks run sees events
  // from the next one on.
  int addHook(Hook hook);
  // Removes a hook; one removed while the hooks run (also by itself) is not called again,
  // not even for the event under way.
  void removeHook(int id);

  // Shows an exception as the standard error display does (a message box with its text).
  void showException(const QString& what);

  // Count of exceptions caught around dispatch (tests read it).
  int caughtExceptions() const { return caught_; }

 private:
  struct HookEntry {
    int id;
    Hook hook;
    bool removed = false;
  };

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Entries on the heap, so that one stays where it is while it runs, whatever the hooks add;
  // one removed while the hooks run is only marked, and dropped once they are done.
  std::vector<std::unique_ptr<HookEntry>> hooks_;
  int nextHookId_ = 1;
  int caught_ = 0;
  bool inHook_ = false;
  bool removedInHook_ = false;
};

}  // namespace vcl
