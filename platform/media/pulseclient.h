#pragma once
// The one connection of the process to the PulseAudio server, on a thread of its own
// (pa_threaded_mainloop). The server is the one libpulse finds (PULSE_SERVER, or the user's
// runtime folder). Streams and queries are made under Lock.
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace media {

class PulseClient {
 public:
  // The connected client, or null when no server answers (tried again at each call, at most
  // once a second, so that a server that comes later is found). A client whose server went
  // away is replaced by the next call that reaches one; whoever holds the old one (an open
  // stream) keeps it until it lets go, so the stream can still be closed.
  static std::shared_ptr<PulseClient> Get();
  ~PulseClient();

  pa_context* context() const { return context_; }
  pa_threaded_mainloop* loop() const { return loop_; }

  // Holds the loop's lock: no callback runs meanwhile.
  class Lock {
   public:
    explicit Lock(PulseClient& c);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    PulseClient& c_;
  };
  // Waits (under Lock) until the operation is done, and frees it; false when it failed.
  bool Wait(pa_operation* op);
  // Wakes a Wait (from a callback).
  void Signal();
  bool Connected() const;

  // The devices of one kind in list order: the server's names and what a user reads.
  // Monitors of outputs are no inputs and are left out. Takes Lock itself.
  struct Device {
    std::string name, description;
    std::uint32_t index = 0;
  };
  std::vector<Device> Devices(bool inputs);

  // Called on the server's thread after a device's volume changed (inputs: sources).
  using VolumeListener = std::function<void(bool input, std::uint32_t index)>;
  int AddVolumeListener(VolumeListener l);
  void RemoveVolumeListener(int id);
  void NotifyVolume(bool input, std::uint32_t index);

 private:
  PulseClient() = default;
  bool Start();
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  std::mutex listenersLock_;
  std::map<int, VolumeListener> listeners_;
  int nextListener_ = 1;
};

// Runs `work` on the main thread through its event loop (dropped without an application).
void RunOnMainThread(std::function<void()> work);

}  // namespace media
