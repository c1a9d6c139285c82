#include "platform/net/namelookup.h"

#include <mutex>
#include <thread>

#include "platform/net/ipv4.h"

namespace net {

// What a worker shares with its owner: the owner, or nothing once the owner is gone. The
// worker posts its result while holding the lock, so the owner cannot go away meanwhile.
struct NameLookup::Shared {
  std::mutex mutex;
  NameLookup* owner = nullptr;
};

NameLookup::NameLookup(QObject* parent) : NameLookup(Resolver(), parent) {}

NameLookup::NameLookup(Resolver resolver, QObject* parent)
    : QObject(parent), resolver_(std::move(resolver)), shared_(std::make_shared<Shared>()) {
  if (!resolver_) resolver_ = [](const QString& host) { return resolveIPv4(host); };
  shared_->owner = this;
}

NameLookup::~NameLookup() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->owner = nullptr;
}

quint64 NameLookup::start(const QString& host) {
  const quint64 id = ++current_;
  running_ = true;
  std::thread([shared = shared_, resolver = resolver_, host, id] {
    std::optional<Ipv4Address> result;
    try {
      result = resolver(host);
    } catch (...) {
      result.reset();  // a failing resolver is a name that did not resolve
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (NameLookup* owner = shared->owner) {
      QMetaObject::invokeMethod(
          owner, [owner, id, result] { owner->deliver(id, result); }, Qt::QueuedConnection);
    }
  }).detach();
  return id;
}

void NameLookup::cancel() {
  ++current_;
  running_ = false;
}

void NameLookup::deliver(quint64 id, const std::optional<Ipv4Address>& result) {
  if (id != current_ || !running_) return;  // stale: a newer lookup started, or cancelled
  running_ = false;
  if (result && !result->isNull()) {
    emit finished(true, result->toString(), id);
  } else {
    emit finished(false, QString(), id);
  }
}

}  // namespace net
