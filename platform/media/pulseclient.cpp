/*
 * Keeps one shared PulseAudio connection for the process, rebuilt when its server is gone, and
 * runs the server's queries under the threaded loop's lock. Callbacks on the server's thread wake
 * the waiting caller through the loop's signal, and Wait sleeps on that signal until an operation
 * stops running. Volume change events reach registered listeners on the server's thread, and
 * RunOnMainThread carries work from there to the Qt main thread.
 */
#include "platform/media/pulseclient.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <mutex>

#include <pulse/pulseaudio.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace media {

namespace pulseclient_cpp {

// The three values below are only touched under this lock, by Get.
std::mutex lock;
std::shared_ptr<PulseClient> client;
std::chrono::steady_clock::time_point lastTry{};

void stateChanged(pa_context*, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void operationChanged(pa_operation*, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

struct DeviceQuery {
  PulseClient* client;
  std::vector<PulseClient::Device>* out;
};

// Called once per source and once more with eol set, which wakes the waiting Devices call.
void sourceListed(pa_context*, const pa_source_info* i, int eol, void* user) {
  auto* q = static_cast<DeviceQuery*>(user);
  if (eol) {
    q->client->Signal();
    return;
  }
  if (i->monitor_of_sink != PA_INVALID_INDEX) return;
  q->out->push_back({i->name, i->description ? i->description : i->name, i->index});
}

void sinkListed(pa_context*, const pa_sink_info* i, int eol, void* user) {
  auto* q = static_cast<DeviceQuery*>(user);
  if (eol) {
    q->client->Signal();
    return;
  }
  q->out->push_back({i->name, i->description ? i->description : i->name, i->index});
}

void subscribed(pa_context*, pa_subscription_event_type_t t, std::uint32_t index, void* user) {
  const int facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  // Only change events of sinks and sources are passed on; new and removed devices are not.
  if ((t & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE) return;
  if (facility == PA_SUBSCRIPTION_EVENT_SINK)
    static_cast<PulseClient*>(user)->NotifyVolume(false, index);
  else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
    static_cast<PulseClient*>(user)->NotifyVolume(true, index);
}

}  // namespace pulseclient_cpp

std::shared_ptr<PulseClient> PulseClient::Get() {
  using namespace pulseclient_cpp;
  std::lock_guard l(lock);
  if (client && client->Connected()) return client;
  const auto now = std::chrono::steady_clock::now();
  // The zero time point means nothing was tried yet, so the first call always tries; after that, a
  // new attempt comes at least a second after the last one.
  if (lastTry != std::chrono::steady_clock::time_point{} && now - lastTry < std::chrono::seconds(1))
    return nullptr;
  lastTry = now;
  client.reset();  // gone now unless a stream still holds it
  std::shared_ptr<PulseClient> fresh(new PulseClient);
  // On failure the half-built client is destroyed here, and its destructor copes with a missing
  // loop or context.
  if (!fresh->Start()) return nullptr;
  client = fresh;
  return client;
}

bool PulseClient::Start() {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return false;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tolbi");
  if (!context_) return false;
  pa_context_set_state_callback(context_, pulseclient_cpp::stateChanged, loop_);
  // No autospawn: a program must not start a sound server of its own accord.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  if (pa_threaded_mainloop_start(loop_) < 0) return false;
  // pa_threaded_mainloop_wait gives up this lock while it sleeps, so the state callback can run
  // and signal.
  Lock l(*this);
  for (;;) {
    const pa_context_state_t s = pa_context_get_state(context_);
    if (s == PA_CONTEXT_READY) {
      pa_context_set_subscribe_callback(context_, pulseclient_cpp::subscribed, this);
      Wait(pa_context_subscribe(
          context_,
          static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
          nullptr, nullptr));
      return true;
    }
    if (!PA_CONTEXT_IS_GOOD(s)) return false;
    pa_threaded_mainloop_wait(loop_);
  }
}

PulseClient::~PulseClient() {
  // The loop stops first, so no callback runs while the context is taken apart.
  if (loop_) pa_threaded_mainloop_stop(loop_);
  if (context_) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_threaded_mainloop_free(loop_);
}

bool PulseClient::Connected() const {
  // Lock needs a non-const client, and the state is read under the loop's lock because the
  // server's thread changes it.
  Lock l(const_cast<PulseClient&>(*this));
  return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

PulseClient::Lock::Lock(PulseClient& c) : c_(c) {
  pa_threaded_mainloop_lock(c_.loop_);
}
PulseClient::Lock::~Lock() {
  pa_threaded_mainloop_unlock(c_.loop_);
}

bool PulseClient::Wait(pa_operation* op) {
  if (!op) return false;
  pa_operation_set_state_callback(op, pulseclient_cpp::operationChanged, loop_);
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
    // Stops waiting once the connection is no longer ready; the result is then false unless the
    // operation had already finished.
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) break;
    pa_threaded_mainloop_wait(loop_);
  }
  const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
  pa_operation_unref(op);
  return done;
}

void PulseClient::Signal() {
  pa_threaded_mainloop_signal(loop_, 0);
}

std::vector<PulseClient::Device> PulseClient::Devices(bool inputs) {
  std::vector<Device> out;
  pulseclient_cpp::DeviceQuery q{this, &out};
  Lock l(*this);
  Wait(inputs ? pa_context_get_source_info_list(context_, pulseclient_cpp::sourceListed, &q)
              : pa_context_get_sink_info_list(context_, pulseclient_cpp::sinkListed, &q));
  return out;
}

int PulseClient::AddVolumeListener(VolumeListener l) {
  std::lock_guard g(listenersLock_);
  // Ids start at 1, so 0 is never a listener's id.
  listeners_[nextListener_] = std::move(l);
  return nextListener_++;
}

void PulseClient::RemoveVolumeListener(int id) {
  std::lock_guard g(listenersLock_);
  listeners_.erase(id);
}

void PulseClient::NotifyVolume(bool input, std::uint32_t index) {
  std::lock_guard g(listenersLock_);
  // Listeners run with listenersLock_ held, so a listener that adds or removes one would block on
  // it.
  for (auto& [id, l] : listeners_) l(input, index);
}

void RunOnMainThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Qt's queue hands the call over under a lock the thread checker cannot see (Qt is not
  // built with it), so the hand-over is marked here: what the server's thread wrote before
  // comes before the work on the main thread.
#if defined(__SANITIZE_THREAD__)
  static char handOver;
  __tsan_release(&handOver);
#endif
  // QueuedConnection on the application object runs the lambda later, on that object's thread,
  // from its event loop.
  QMetaObject::invokeMethod(
      app,
      [work = std::move(work)] {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(&handOver);
#endif
        work();
      },
      Qt::QueuedConnection);
}

}  // namespace media
