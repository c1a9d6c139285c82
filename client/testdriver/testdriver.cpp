#include "client/testdriver/testdriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "client/testdriver/drivercommands.h"
#include "client/testdriver/driverwait.h"

namespace testdriver {

namespace testdriverfile {

bool PrivateFolder(const QString& folder, QString* error) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = QStringLiteral("no folder %1").arg(folder);
    return false;
  }
  if (st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) {
    *error = QStringLiteral("folder %1 is not the user's own with mode 0700").arg(folder);
    return false;
  }
  return true;
}

}  // namespace testdriverfile

TestDriver::TestDriver() {
  connect(&server_, &QLocalServer::newConnection, this, &TestDriver::OnConnection);
}

TestDriver::~TestDriver() {
  server_.close();
}

std::unique_ptr<TestDriver> TestDriver::FromEnvironment() {
  const QString path = qEnvironmentVariable(kEnvironmentName);
  if (path.isEmpty()) return nullptr;
  auto d = std::make_unique<TestDriver>();
  QString error;
  if (!d->Listen(path, &error)) {
    std::fprintf(stderr, "test driver: %s\n", error.toUtf8().constData());
    return nullptr;
  }
  return d;
}

bool TestDriver::Listen(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.isAbsolute()) {
    *error = QStringLiteral("the socket path %1 is not a full path").arg(path);
    return false;
  }
  if (!testdriverfile::PrivateFolder(info.absolutePath(), error)) return false;
  QLocalServer::removeServer(path);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(path)) {
    *error = QStringLiteral("cannot listen at %1: %2").arg(path, server_.errorString());
    return false;
  }
  return true;
}

void TestDriver::OnConnection() {
  while (QLocalSocket* s = server_.nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] { OnReadable(s); });
  }
}

void TestDriver::OnReadable(QLocalSocket* s) {
  while (s->canReadLine()) Handle(s, s->readLine().trimmed());
  if (s->bytesAvailable() > kMaxLine) {
    std::fprintf(stderr, "test driver: a request line is too long; closing\n");
    s->abort();
  }
}

void TestDriver::Answer(QLocalSocket* s, const QJsonValue& id, const Reply& r) {
  QJsonObject out{{"id", id}, {"ok", r.ok}};
  if (r.ok)
    out["value"] = r.value;
  else
    out["error"] = r.error;
  s->write(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
  s->flush();
}

void TestDriver::Handle(QLocalSocket* s, const QByteArray& line) {
  if (line.isEmpty()) return;
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
  if (!doc.isObject()) {
    Answer(s, QJsonValue(), Reply::Error(QStringLiteral("not a JSON object: ") + pe.errorString()));
    return;
  }
  const QJsonObject c = doc.object();
  const QJsonValue id = c["id"];
  if (c["cmd"].toString() == QLatin1String("wait")) {
    QPointer<QLocalSocket> to(s);
    new DriverWait(
        c,
        [to, id](const Reply& r) {
          if (to) Answer(to, id, r);
        },
        s);
    return;
  }
  Reply r = DriverCommands::Run(c);
  Answer(s, id, r);
  // After the answer, from the event loop: a click may start a modal loop of its own.
  if (r.then) QTimer::singleShot(0, this, std::move(r.then));
}

}  // namespace testdriver
