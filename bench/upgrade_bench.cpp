// The upgrade's download of a 30 MB setup program through HttpDownload, next to a bare
// QNetworkAccessManager GET of the same file from the same loopback server; the check of the
// signed description, and of the downloaded setup against the size and SHA-256 it names.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <future>

#include "client/service/upgradeinfo.h"
#include "platform/net/detachedsignature.h"
#include "platform/net/httpdownload.h"
#include "tests/support/ed25519keys.h"
#include "tests/support/httpfixture.h"
#include "benchmain.h"

namespace {

constexpr qsizetype kSetupSize = 30 * 1024 * 1024;

QByteArray SetupBytes() {
  QByteArray b(kSetupSize, '\0');
  // Each byte is a fixed function of its index, so every run serves the same 31,457,280 bytes and
  // the body is not all zeros.
  for (qsizetype i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 2654435761u) >> 13);
  return b;
}

// The server on a thread of its own, so that it sends while the client side reads.
class Site : public QThread {
 public:
  explicit Site(QByteArray body) : body_(std::move(body)) {}
  // Ends the thread's event loop and waits, so the HttpFixture made in run() is destroyed on its
  // own thread before Site is.
  ~Site() override {
    quit();
    wait();
  }
  // Blocks until run() has set up the route and handed over the server's base URL through the
  // promise.
  QByteArray Start() {
    start();
    return base_.get_future().get();
  }

 protected:
  // The fixture lives on this thread so its sockets are served by this thread's exec(); the route
  // is set before the base URL is published, so no request can arrive before it exists.
  void run() override {
    HttpFixture web;
    web.set("/setup", 200, body_);
    base_.set_value(web.base());
    exec();
  }

 private:
  QByteArray body_;
  std::promise<QByteArray> base_;
};

// Members are built in declaration order: setup before site, which takes its body; url is set only
// after Start() has the server running.
struct Shared {
  QTemporaryDir dir;
  QByteArray setup = SetupBytes();
  Site site{setup};
  QUrl url;
  Shared() { url = QUrl(QString::fromLatin1(site.Start() + "/setup")); }
};

// A function-local static, built on first use, so every benchmark shares one server and one body.
Shared& Data() {
  static Shared s;
  return s;
}

void HttpDownloadToFile(benchmark::State& state) {
  Shared& s = Data();
  const QString target = s.dir.filePath(QStringLiteral("setup"));
  for (auto _ : state) {
    auto d = net::createHttpDownload();
    QEventLoop loop;
    qint64 got = -1;
    QObject::connect(d.get(), &net::HttpDownload::done, [&](qint64 n) {
      got = n;
      loop.quit();
    });
    // On error got stays -1, so the size check below skips the iteration with an error.
    QObject::connect(d.get(), &net::HttpDownload::error, [&] { loop.quit(); });
    d->start(s.url, target);
    loop.exec();
    if (got != kSetupSize) state.SkipWithError("download failed");
  }
  // Lets the library report throughput from the 30 MiB per iteration.
  state.SetBytesProcessed(state.iterations() * kSetupSize);
}

void BareGet(benchmark::State& state) {
  Shared& s = Data();
  QNetworkAccessManager manager;
  for (auto _ : state) {
    QNetworkReply* reply = manager.get(QNetworkRequest(s.url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The whole body is held in memory here, where HttpDownload writes to a file.
    const QByteArray body = reply->readAll();
    if (body.size() != kSetupSize) state.SkipWithError("GET failed");
    reply->deleteLater();
  }
  state.SetBytesProcessed(state.iterations() * kSetupSize);
}

void CheckDescribedSetup(benchmark::State& state) {
  Shared& s = Data();
  // The file is written once before the loop, so only IsDescribedSetup's check against the size
  // and SHA-256 is timed.
  const QString file = s.dir.filePath(QStringLiteral("described"));
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write(s.setup);
  f.close();
  UpgradeInfo info;
  info.size = s.setup.size();
  info.sha256 = QCryptographicHash::hash(s.setup, QCryptographicHash::Sha256);
  for (auto _ : state) {
    if (!IsDescribedSetup(file, info)) state.SkipWithError("the setup is not the described one");
  }
  state.SetBytesProcessed(state.iterations() * kSetupSize);
}

void VerifyDescription(benchmark::State& state) {
  Shared& s = Data();
  // Static, so one key serves every repetition of this benchmark.
  static const TestSigningKey key;
  // The text need only be well formed and signed; no file is checked against its sha256 here.
  const QByteArray text =
      "[version]\r\nversion=9.0\r\nbuild=0101\r\nsize=" + QByteArray::number(kSetupSize) +
      "\r\nurl=" + s.url.toEncoded() + "\r\nsha256=" + QByteArray(64, 'a') + "\r\n";
  const QString file = s.dir.filePath(QStringLiteral("upgrade.ini"));
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  // The signature covers the text under kUpgradeContext and follows it on its own line as hex.
  f.write(text + net::kSignatureLine +
          key.sign(net::SignedTextMessage(net::kUpgradeContext, text)).toHex() + "\r\n");
  f.close();
  for (auto _ : state) {
    if (!ReadSignedUpgradeInfo(file, key.publicKey()))
      state.SkipWithError("the description did not verify");
  }
}

}  // namespace

// Real time with at least two seconds per benchmark, since the download's work happens on the
// server thread and in I/O rather than on this thread's CPU time.
BENCHMARK(HttpDownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BareGet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(CheckDescribedSetup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VerifyDescription)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
