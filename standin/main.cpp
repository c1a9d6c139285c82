// The stand-in server program: what the client relies on of the server, on loopback, for the
// tests and for trying the client locally.
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "standin/controlchannel.h"
#include "standin/server.h"
#include "standin/trace.h"

namespace {

// Written by the signal handler and read by a notifier in the event loop; stays -1 until
// quitOnSignals creates the pipe.
int signalPipe[2] = {-1, -1};

// The handler only writes one byte with write(), which may be called from a signal handler; the
// quit itself happens in the event loop when the notifier fires. The result is ignored.
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop normally, so that the accounts are saved.
void quitOnSignals(QCoreApplication& app) {
  // When the pipe cannot be made the handlers are not installed, so SIGTERM and SIGINT keep their
  // default action and end the program without saving.
  if (::pipe(signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// toUInt rejects negative and non-numeric text; 0 passes and means any free port.
bool parsePort(const QString& text, quint16* port) {
  bool ok = false;
  const uint v = text.toUInt(&ok);
  if (!ok || v > 65535) return false;
  *port = static_cast<quint16>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("standin");

  QCommandLineParser p;
  p.setApplicationDescription("Stand-in Tolbrin server for tests and local runs.");
  p.addHelpOption();
  p.addOptions({
      {"port", "TCP port (0 = any free one).", "port", "443"},
      {"udp-port", "UDP port of the registrations (0 = any free one).", "port", "20000"},
      {"listen", "Address to listen on.", "address", "127.0.0.1"},
      {"accounts", "JSON file the accounts are loaded from and saved to.", "file"},
      {"control", "Name of the local socket of the control channel.", "name"},
      {"min-version", "Oldest client version let in (major.minor).", "version", "1.0"},
      {"quiet", "No trace lines on standard error."},
  });
  p.process(app);

  standin::ServerOptions o;
  // Bad arguments exit with 2; failing to start, listen or save exits with 1.
  if (!parsePort(p.value("port"), &o.port) || !parsePort(p.value("udp-port"), &o.udpPort)) {
    std::fprintf(stderr, "standin: a port is 0 to 65535\n");
    return 2;
  }
  // Only an IPv4 address is accepted.
  if (!o.listen.setAddress(p.value("listen")) ||
      o.listen.protocol() != QAbstractSocket::IPv4Protocol) {
    std::fprintf(stderr, "standin: --listen takes an IPv4 address\n");
    return 2;
  }
  // "1.2" gives major 1 and minor 2; a part that is not a number reads as 0, so "1.x" gives 1 and
  // 0.
  const QStringList version = p.value("min-version").split('.');
  if (version.size() != 2) {
    std::fprintf(stderr, "standin: --min-version is major.minor\n");
    return 2;
  }
  o.minMajor = version[0].toInt();
  o.minMinor = version[1].toInt();
  o.accountsPath = p.value("accounts");
  standin::setTraceEnabled(!p.isSet("quiet"));

  standin::StandinServer server(o);
  QString error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "standin: %s\n", error.toUtf8().constData());
    return 1;
  }
  // The channel exists even without --control, but only listens when it is given. The queued
  // connection lets the "OK" of quit be written first.
  standin::ControlChannel control(server);
  QObject::connect(&control, &standin::ControlChannel::quitRequested, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  if (p.isSet("control") && !control.listen(p.value("control"), &error)) {
    std::fprintf(stderr, "standin: %s\n", error.toUtf8().constData());
    return 1;
  }
  quitOnSignals(app);

  // The first line tells whoever started us which ports were taken (with port 0).
  std::printf("standin listening tcp=%u udp=%u\n", server.tcpPort(), server.udpPort());
  std::fflush(stdout);
  const int rc = app.exec();
  // Runs however the loop ended (quit command or signal); a failed save turns the exit code into
  // 1.
  if (!server.saveNow(&error)) {
    std::fprintf(stderr, "standin: %s\n", error.toUtf8().constData());
    return 1;
  }
  return rc;
}
