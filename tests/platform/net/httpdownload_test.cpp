// Downloads into a file against a web server of the test's own, and detached and embedded
// signatures.
#include "platform/net/httpdownload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "platform/net/detachedsignature.h"
#include "support/ed25519keys.h"
#include "support/httpfixture.h"
#include "support/tempdir.h"

namespace httpdownload_test {

// Collects what the download reports through its three signals. progress keeps every reported byte
// count in order, while done and error stay empty until their signal fires, so a test can tell
// "not finished yet" apart from a success with zero bytes.
struct Outcome {
  QList<qint64> progress;
  std::optional<qint64> done;
  std::optional<QString> error;
};

class HttpDownloadTest : public ::testing::Test {
 protected:
  // The signals are connected before any test calls start, so no progress, done or error emission
  // can be missed. Qt drops these connections when d is destroyed along with the fixture.
  void SetUp() override {
    d = net::createHttpDownload();
    QObject::connect(d.get(), &net::HttpDownload::progress,
                     [this](qint64 n) { out.progress << n; });
    QObject::connect(d.get(), &net::HttpDownload::done, [this](qint64 n) { out.done = n; });
    QObject::connect(d.get(), &net::HttpDownload::error,
                     [this](const QString& e) { out.error = e; });
  }
  // Runs the event loop for up to 10 seconds, until either done or error has been recorded. It
  // returns false on timeout, which the tests assert against.
  bool Ended() {
    return QTest::qWaitFor([this] { return out.done || out.error; }, 10000);
  }
  // Builds a full URL by appending path to the fixture server's base address.
  QUrl At(const char* path) const { return QUrl(QString::fromLatin1(web.base() + path)); }

  HttpFixture web;
  TestDir dir;
  std::unique_ptr<net::HttpDownload> d;
  Outcome out;
};

TEST_F(HttpDownloadTest, TheAnswerLandsInAnOwnerOnlyFile) {
  // The body is 200000 'x' bytes plus "end", 200003 bytes in all. It is large enough for progress
  // to be reported in steps, and the trailing marker shows that the file was not cut short.
  const QByteArray body = QByteArray(200000, 'x') + "end";
  web.set("/setup", 200, body);
  const QString target = dir.file("setup");
  ASSERT_TRUE(d->start(At("/setup"), target));
  ASSERT_TRUE(Ended());
  ASSERT_FALSE(out.error) << out.error->toStdString();
  EXPECT_EQ(*out.done, body.size());
  EXPECT_EQ(dir.read("setup"), body);
  // The file must be readable and writable by its owner, closed to group and others, and not
  // executable even by the owner.
  const QFile::Permissions p = QFile::permissions(target);
  EXPECT_TRUE(p.testFlag(QFile::ReadOwner) && p.testFlag(QFile::WriteOwner));
  EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther |
                    QFile::ExeOwner));
  // Progress counts are running totals. They must never decrease, and the last one must equal the
  // full body size.
  ASSERT_FALSE(out.progress.isEmpty());
  EXPECT_EQ(out.progress.last(), body.size());
  EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
  EXPECT_FALSE(d->running());
  // The request says who asks and wants no cached copy.
  ASSERT_EQ(web.requests().size(), 1);
  const QByteArray head = web.requests().first().toLower();
  EXPECT_TRUE(head.contains("user-agent: utilmind httpget")) << head.constData();
  EXPECT_TRUE(head.contains("cache-control: no-cache")) << head.constData();
}

// Both the 404 and the 500 must end in error rather than done, and no file may exist at the target
// afterwards.
TEST_F(HttpDownloadTest, FailuresReportAnErrorAndLeaveNoFile) {
  web.set("/gone", 404, "not here");
  web.set("/broken", 500, "oops");
  for (const char* path : {"/gone", "/broken"}) {
    // Clears the previous case's outcome, so the second path cannot pass on the first one's
    // results.
    out = {};
    const QString target = dir.file("got");
    ASSERT_TRUE(d->start(At(path), target));
    ASSERT_TRUE(Ended()) << path;
    EXPECT_TRUE(out.error) << path;
    EXPECT_FALSE(out.done) << path;
    EXPECT_FALSE(QFile::exists(target)) << path;
  }
}

// A 200 with an empty body is a success of 0 bytes, not an error.
TEST_F(HttpDownloadTest, AnEmptyAnswerIsDoneWithNothing) {
  web.set("/empty", 200, "");
  ASSERT_TRUE(d->start(At("/empty"), dir.file("empty")));
  ASSERT_TRUE(Ended());
  ASSERT_TRUE(out.done);
  EXPECT_EQ(*out.done, 0);
}

// start rejects each of these at once: a file URL, an FTP URL, http with no host, a bare relative
// name and an empty string. Nothing runs, no file appears, and the server never sees a request.
TEST_F(HttpDownloadTest, OnlyWebAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://", "setup", ""}) {
    EXPECT_FALSE(d->start(QUrl(QString::fromLatin1(url)), dir.file("x"))) << url;
    EXPECT_FALSE(d->running()) << url;
  }
  EXPECT_FALSE(QFile::exists(dir.file("x")));
  EXPECT_TRUE(web.requests().isEmpty());
}

TEST_F(HttpDownloadTest, AbortWhileStalledReportsNothingAndRemovesThePart) {
  web.set("/slow", HttpFixture::Answer{200, QByteArray(100000, 's'), 1000});
  const QString target = dir.file("slow");
  ASSERT_TRUE(d->start(At("/slow"), target));
  // Waiting for the first progress report makes sure the download is in the middle of its transfer
  // when abort is called.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !out.progress.isEmpty(); }, 10000));
  EXPECT_TRUE(d->running());
  // abort takes effect before it returns: running is false and the partial file is already gone.
  d->abort();
  EXPECT_FALSE(d->running());
  EXPECT_FALSE(QFile::exists(target));
  // Handling pending events afterwards shows that the abort queued neither a done nor an error
  // signal.
  QCoreApplication::processEvents();
  EXPECT_FALSE(out.done);
  EXPECT_FALSE(out.error);
}

// Once a download has finished, abort must leave the completed file as it is and report no error.
TEST_F(HttpDownloadTest, AbortAfterTheEndChangesNothing) {
  web.set("/small", 200, "abc");
  const QString target = dir.file("small");
  ASSERT_TRUE(d->start(At("/small"), target));
  ASSERT_TRUE(Ended());
  d->abort();
  EXPECT_EQ(dir.read("small"), QByteArray("abc"));
  EXPECT_FALSE(out.error);
}

// A limit cuts a download off at the first byte past it, while the server still sends (these
// answers stall after their body instead of ending), and leaves no file.
TEST_F(HttpDownloadTest, ASizeLimitEndsTheDownloadAtTheFirstByteTooMany) {
  // The body is 3 * 1024 * 1024 = 3145728 bytes. Limits of 1000, 0 and 3145727 must all fail,
  // since 3145727 fails by exactly one byte. A limit equal to the size, or no limit, must succeed.
  const QByteArray body(3 * 1024 * 1024, 'b');
  const struct {
    qint64 limit;
    bool ends;  // by itself, as a success
  } cases[] = {{1000, false},
               {0, false},
               {body.size() - 1, false},
               {body.size(), true},
               {net::HttpDownload::kNoLimit, true}};
  for (const auto& c : cases) {
    out = {};
    // An answer that ends where its head says it does, unless the limit comes first.
    web.set("/big", HttpFixture::Answer{200, body, c.ends ? -1 : body.size()});
    const QString target = dir.file("big");
    // The same d is reused for every case, so each case sets its limit again before start.
    d->setSizeLimit(c.limit);
    ASSERT_TRUE(d->start(At("/big"), target));
    ASSERT_TRUE(Ended()) << c.limit;
    EXPECT_EQ(out.done.has_value(), c.ends) << c.limit;
    EXPECT_EQ(out.error.has_value(), !c.ends) << c.limit;
    EXPECT_EQ(QFile::exists(target), c.ends) << c.limit;
    // Progress is only bounded for non-negative limits. Even in the failing cases it must never
    // report more bytes than the limit.
    if (c.limit >= 0 && !out.progress.isEmpty()) {
      EXPECT_LE(out.progress.last(), c.limit);
    }
    EXPECT_FALSE(d->running());
  }
}

// The signed message is built by SignedTextMessage from the context and the text. Changing the
// text's line endings, the context or the key therefore fails, as does any byte after the
// signature line other than one LF or CRLF.
TEST(SignedText, TheSignatureLineIsTheLastAndAllBeforeItIsSigned) {
  const TestSigningKey publisher, other;
  const QByteArray context = "a context\n";
  const QByteArray text = "[version]\r\nversion=1.2\r\n";
  const QByteArray sig = publisher.sign(net::SignedTextMessage(context, text));
  const QByteArray line = net::kSignatureLine + sig.toHex();
  const struct {
    const char* name;
    QByteArray bytes;
    std::optional<QByteArray> text;  // what verifies
  } cases[] = {
      {"CRLF after it", text + line + "\r\n", text},
      {"LF after it", text + line + "\n", text},
      {"nothing after it", text + line, text},
      {"upper-case digits", text + net::kSignatureLine + sig.toHex().toUpper(), text},
      {"LF lines", "[version]\nversion=1.2\n" + line, std::nullopt},  // other bytes were signed
      {"two line breaks after it", text + line + "\r\n\r\n", std::nullopt},
      {"a line after it", text + line + "\r\nversion=9\r\n", std::nullopt},
      {"a blank before it", text + " " + line, std::nullopt},
      {"a blank in it", text + net::kSignatureLine + " " + sig.toHex(), std::nullopt},
      {"another key name", text + "Signature=" + sig.toHex(), std::nullopt},
      {"a digit short", text + line.chopped(1), std::nullopt},
      {"a digit more", text + line + "0", std::nullopt},
      {"not hexadecimal", text + line.chopped(1) + "g", std::nullopt},
      {"the signature alone", line, std::nullopt},
      {"nothing", QByteArray(), std::nullopt},
      {"a line break alone", "\n", std::nullopt},
      {"a CRLF alone", "\r\n", std::nullopt},
      {"two line breaks alone", "\n\n", std::nullopt},
      {"two CRLFs alone", "\r\n\r\n", std::nullopt},
      {"a bare key", "signature=", std::nullopt},
      {"a bare key after text", text + "signature=", std::nullopt},
      {"another key's",
       text + net::kSignatureLine + other.sign(net::SignedTextMessage(context, text)).toHex(),
       std::nullopt},
      {"another context",
       text + net::kSignatureLine + publisher.sign(net::SignedTextMessage("other\n", text)).toHex(),
       std::nullopt},
  };
  // VerifySignedText returns the signed text when the signature holds, and nullopt otherwise.
  for (const auto& c : cases)
    EXPECT_EQ(net::VerifySignedText(c.bytes, context, publisher.publicKey()), c.text) << c.name;
  // SplitSignedText only separates the two parts without verifying anything. Its signature comes
  // back as raw bytes, equal to sig before hex encoding.
  const std::optional<net::SignedText> split = net::SplitSignedText(text + line + "\r\n");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->text, text);
  EXPECT_EQ(split->signature, sig);
}

// Each case is checked twice, in memory with VerifyEd25519 and from a file holding the same bytes
// with VerifyFileSignature, and the two must agree.
TEST(DetachedSignature, OnlyThePublishersSignatureOverTheSameBytesVerifies) {
  const TestSigningKey publisher, other;
  const QByteArray file = QByteArray("#!/bin/sh\necho setup\n") + QByteArray(5000, '\1');
  const QByteArray good = publisher.sign(file);
  QByteArray flippedFile = file;
  // Flips the lowest bit of byte 100, inside the 5000-byte tail.
  flippedFile[100] = static_cast<char>(flippedFile[100] ^ 1);
  QByteArray flippedSig = good;
  // Flips the top bit of the signature's first byte.
  flippedSig[0] = static_cast<char>(flippedSig[0] ^ 0x80);
  const struct {
    const char* name;
    QByteArray message, signature, key;
    bool verifies;
  } cases[] = {
      {"good", file, good, publisher.publicKey(), true},
      {"another key's signature", file, other.sign(file), publisher.publicKey(), false},
      {"another key", file, good, other.publicKey(), false},
      {"a flipped byte in the file", flippedFile, good, publisher.publicKey(), false},
      {"a flipped byte in the signature", file, flippedSig, publisher.publicKey(), false},
      {"no signature", file, QByteArray(), publisher.publicKey(), false},
      {"a short signature", file, good.left(63), publisher.publicKey(), false},
      {"no key", file, good, QByteArray(), false},
      {"empty file, signed", QByteArray(), publisher.sign(QByteArray()), publisher.publicKey(),
       true},
  };
  TestDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(net::VerifyEd25519(c.message, c.signature, c.key), c.verifies) << c.name;
    const QString path = dir.write(QStringLiteral("f"), c.message);
    EXPECT_EQ(net::VerifyFileSignature(path, c.signature, c.key), c.verifies) << c.name;
  }
  // A path that does not exist fails verification.
  EXPECT_FALSE(net::VerifyFileSignature(dir.file("missing"), good, publisher.publicKey()));
}

}  // namespace httpdownload_test
