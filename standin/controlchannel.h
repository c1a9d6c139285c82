#pragma once
// The command channel through which tests drive the server: a local socket (QLocalServer)
// that takes one command a line and answers with any output lines, then "OK" or "ERR why".
//
//   ports                    "tcp <port> udp <port>"
//   online                   one line per logged-in user: "<number> presence=<p> busy=<0|1>"
//   inject <number> <hex>    writes the bytes to that user's connection as they stand
//   broadcast <text>         queues a broadcast of user 10000 with that text
//   broadcast-hex <hex>      queues a broadcast whose compressed message body is given
//   drop <number>            closes that user's connection
//   keepalive on|off         answers keep-alives, or stops answering them
//   log [<number>]           "conn=<id> user=<n> <hex>" per frame received, oldest first
//   clear-log                forgets the frame log
//   udp <number>             "public=<ip>:<port> private-port=<p> token=<hex> short=<n> long=<n>"
//                            (the counts: 4- and 6-byte registrations since the login)
//   save                     writes the accounts file now
//   quit                     saves and ends the server
#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace standin {

class StandinServer;

class ControlChannel : public QObject {
  Q_OBJECT
 public:
  ControlChannel(StandinServer& server, QObject* parent = nullptr);
  bool listen(const QString& name, QString* error);

  // Runs one command line; the output lines end with "OK" or "ERR ...".
  QStringList execute(const QString& line);

 signals:
  void quitRequested();

 private:
  void onNewConnection();

  StandinServer& server_;
  QLocalServer local_;
};

// A message body of the server's account: font "Tahoma" 9 points, black, no emoticons.
QByteArray broadcastBody(const QString& text);

}  // namespace standin
