#pragma once
// Window messages of the program, delivered as Qt events whose type is the message number.
//
// Any thread may post; the event is queued to the target's thread and handled in its
// event() override (see TTntForm::appMessage). Message numbers below QEvent::User cannot
// be event types, so the few system messages the program posts (WM_CLOSE) have helpers
// of their own instead.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

namespace win {

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

// Posted by a second start to the running instance's marker; the running instance ignores it.
constexpr unsigned WM_INSTANCE_PING = WM_USER + 200;

// The main window's private messages (WM_APP + n; WM_APP + 7 is not assigned).
constexpr unsigned WM_PEER_PLAYERS = WM_APP + 0;
constexpr unsigned WM_PEER_CONNECT_FAILED = WM_APP + 1;
constexpr unsigned WM_PEER_CHAT = WM_APP + 2;
constexpr unsigned WM_PEER_AUDIO = WM_APP + 3;
constexpr unsigned WM_PEER_VIDEO = WM_APP + 4;
constexpr unsigned WM_PEER_CONTROL = WM_APP + 5;
constexpr unsigned WM_SEND_PENDING = WM_APP + 6;
constexpr unsigned WM_FREE_FORM = WM_APP + 8;
constexpr unsigned WM_END_CALL_MEDIA = WM_APP + 9;
constexpr unsigned WM_HANGUP_DONE = WM_APP + 10;
constexpr unsigned WM_SERVER_REACHABLE = WM_APP + 11;
constexpr unsigned WM_PEER_DATA = WM_APP + 12;
constexpr unsigned WM_CAPTURE_GRAPH_EVENT = WM_APP + 1001;
constexpr unsigned WM_PLAYER_GRAPH_EVENT = WM_APP + 1002;

// System messages that reach handlers through direct calls on this platform.
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUERYENDSESSION = 0x0011;
constexpr unsigned WM_HOTKEY = 0x0312;
constexpr unsigned VK_F7 = 0x76;

// One posted message. Pointers travel in `object` as a guarded pointer, never as a raw
// number in wParam, so that a receiver can tell a window that is already gone.
class AppMessage : public QEvent {
 public:
  AppMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, QObject* object = nullptr)
      : QEvent(static_cast<QEvent::Type>(msg)),
        msg_(msg),
        wParam_(wParam),
        lParam_(lParam),
        object_(object) {}

  unsigned msg() const { return msg_; }
  std::uintptr_t wParam() const { return wParam_; }
  std::intptr_t lParam() const { return lParam_; }
  QObject* object() const { return object_.data(); }

  // True for event types that carry one of our messages.
  static bool isAppMessage(const QEvent* e);

 private:
  unsigned msg_;
  std::uintptr_t wParam_;
  std::intptr_t lParam_;
  QPointer<QObject> object_;
};

// Queues a message for `target`; safe from any thread. Returns false when there is no target
// or the number cannot be an event type.
bool postAppMessage(QObject* target, unsigned msg, std::uintptr_t wParam = 0,
                    std::intptr_t lParam = 0, QObject* object = nullptr);
// The same for a message made by the caller (a subclass that carries more); it is freed when
// it cannot be posted.
bool postAppMessage(QObject* target, std::unique_ptr<AppMessage> message);

// Sends a message at once on the calling thread (SendMessage); returns whether it was handled.
bool sendAppMessage(QObject* target, unsigned msg, std::uintptr_t wParam = 0,
                    std::intptr_t lParam = 0, QObject* object = nullptr);

// An application-wide event filter sees a posted message before its receiver does, on the
// receiving thread: it calls this before it reads the event, so that the thread checker
// knows the posting thread's writes came before (Qt's queue, which orders them, is not
// built with the checker). Costs nothing in other builds.
void eventTaken(const QEvent* e);

// Runs `work` on the thread of `target`, from its event loop (a queued call); safe from any
// thread, and nothing runs when `target` is gone first. The hand-over is marked for the
// thread checker as Qt's queue orders it: what the caller wrote before comes before `work`.
void postCall(QObject* target, std::function<void()> work);

// PostMessage(WM_CLOSE): the window closes when the event loop next runs.
void postClose(QObject* window);

}  // namespace win
