#pragma once
// Resolves the server's host name without blocking the main thread.
//
// start() runs the resolver on a worker thread of its own; finished() comes on the owner's
// thread with the first IPv4 address as dotted text, or ok = false when the name has none.
// Only the latest lookup counts: start() again or cancel() makes a running one stale, and a
// stale result is dropped, as is every result after the object is destroyed.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/net/ipv4.h"

namespace net {

class NameLookup : public QObject {
  Q_OBJECT
 public:
  // Blocking name-to-address function, run on the worker thread; it must not touch any
  // QObject. The default is resolveIPv4 (getaddrinfo).
  using Resolver = std::function<std::optional<Ipv4Address>(const QString& host)>;

  explicit NameLookup(QObject* parent = nullptr);
  explicit NameLookup(Resolver resolver, QObject* parent = nullptr);
  ~NameLookup() override;

  // Starts resolving `host`; a lookup still running becomes stale. Returns the lookup's id
  // (also carried by finished()).
  quint64 start(const QString& host);
  void cancel();
  bool isRunning() const { return running_; }

 signals:
  void finished(bool ok, const QString& address, quint64 id);

 private:
  struct Shared;
  void deliver(quint64 id, const std::optional<Ipv4Address>& result);

  Resolver resolver_;
  std::shared_ptr<Shared> shared_;
  quint64 current_ = 0;
  bool running_ = false;
};

}  // namespace net
