#include "platform/vcl/application.h"

#include <QDebug>
#include <QScopeGuard>

#include <exception>

#include "platform/win/messagebox.h"
#include "platform/win/messages.h"

namespace vcl {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The main window stays hidden; closing a notice or a dialog must not end the program.
  setQuitOnLastWindowClosed(false);
  installEventFilter(this);
}

Application::~Application() { removeEventFilter(this); }

Application* Application::instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    showException(QString::fromUtf8(e.what()));
  } catch (...) {
    showException(QStringLiteral("Unknown error"));
  }
  return false;
}

int Application::addHook(Hook hook) {
  const int id = nextHookId_++;
  hooks_.push_back(std::make_unique<HookEntry>(HookEntry{id, std::move(hook)}));
  return id;
}

void Application::removeHook(int id) {
  if (!inHook_) {
    std::erase_if(hooks_, [id](const auto& h) { return h->id == id; });
    return;
  }
  // The hook may be the one running: it goes once the hooks are done.
  for (const auto& h : hooks_)
    if (h->id == id) h->removed = removedInHook_ = true;
}

void Application::showException(const QString& what) {
  ++caught_;
  qWarning().noquote() << "exception:" << what;
  win::messageBoxes().show(nullptr, what, applicationName(), win::BoxIcon::Error,
                           win::BoxButtons::Ok);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
  win::eventTaken(event);
  // A hook that opens a window would see that window's events; do not recurse into it.
  if (!inHook_ && !hooks_.empty()) {
    inHook_ = true;
    // Also when a hook throws (notify() shows that and goes on): the hooks stay switched on,
    // and those removed meanwhile go.
    const auto reset = qScopeGuard([this] {
      inHook_ = false;
      if (removedInHook_) {
        removedInHook_ = false;
        std::erase_if(hooks_, [](const auto& h) { return h->removed; });
      }
    });
    // By index, up to the hooks there were: the list may grow while a hook runs.
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i) {
      HookEntry& h = *hooks_[i];
      if (!h.removed) h.hook(watched, event);
    }
  }
  return false;  // never consumes
}

}  // namespace vcl
