#pragma once
// A small network of Linux network namespaces for call set-ups through real address
// translation: a "public" namespace with the registration server's address, two translator
// namespaces (each with a WAN link to the public side and a LAN link), and one client
// namespace behind each translator. The translators masquerade with nftables in one of three
// ways: full cone, port-restricted cone, or symmetric with a narrow range of public ports.
//
// Every namespace is named after this process, so runs side by side do not meet, and the
// destructor deletes them (the links go with them). Namespaces left by a run that was killed
// are deleted by the next rig once their process is gone. All traffic stays inside the
// namespaces: nothing is added to the namespace the test itself runs in.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace netns {

enum class Translation { FullCone, PortRestricted, SymmetricRange };

// What keeps the rig from being made here, or empty when it can be.
QString WhyNotAvailable();

class Rig {
 public:
  // The addresses of the rig (dotted, host order helpers below).
  static constexpr const char* kServer = "198.51.100.1";
  static constexpr std::uint16_t kServerPort = 20000;
  static constexpr std::uint16_t kSymmetricFirst = 40000, kSymmetricLast = 40031;

  Rig(Translation first, Translation second);
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Every step succeeded; otherwise Error() says which one failed.
  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }

  // The namespaces, by role.
  QString Public() const { return name("pub"); }
  QString Client(int i) const { return name(i == 0 ? "c1" : "c2"); }
  // The private address of client `i` (0 or 1) and the WAN address of its translator.
  static QString ClientAddress(int i) { return i == 0 ? "10.1.0.2" : "10.2.0.2"; }
  static QString TranslatorAddress(int i) { return i == 0 ? "198.51.100.2" : "203.0.113.2"; }

  // A UDP socket made inside namespace `ns`, bound to `port` (0: any) on every address of it;
  // -1 on failure. The caller owns the descriptor.
  static int UdpSocketIn(const QString& ns, std::uint16_t port);
  // Runs `work` on a thread that has entered namespace `ns` (the sockets it makes live there);
  // false when the namespace cannot be entered.
  static bool RunIn(const QString& ns, const std::function<void()>& work);

 private:
  QString name(const char* role) const;
  // Runs a command (program and arguments) with a bounded wait; false and Error() on failure.
  bool run(const QStringList& command, const QByteArray& input = {});
  bool inNs(const QString& ns, const QStringList& command, const QByteArray& input = {});
  void build(Translation first, Translation second);
  static QByteArray RulesFor(Translation kind, const QString& lanClient);

  QString prefix_;
  QStringList made_;
  QString error_;
};

// Deletes the namespaces of earlier runs whose process no longer exists.
void DeleteStaleNamespaces();

}  // namespace netns
