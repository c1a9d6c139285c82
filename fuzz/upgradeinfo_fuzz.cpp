// The description of an upgrade (client/service/upgradeinfo) as the product site serves it:
// read unsigned, every value stays within its limits; the signature line splits off exactly
// what was signed; and once the fuzz key signs the input, the signed reading sees the very
// values the text alone gives, so that the unsigned signature line changes nothing a reader
// takes. Unsigned, or under another key, nothing is accepted.
#include <openssl/evp.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "client/service/upgradeinfo.h"
#include "fuzz/fuzzsupport.h"
#include "platform/net/detachedsignature.h"

namespace {

struct Publisher {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{
      EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free};
  QByteArray publicKey = QByteArray(net::kEd25519KeySize, '\0');
  Publisher() {
    size_t size = publicKey.size();
    EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()),
                                &size);
  }
  QByteArray Sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray sig(net::kEd25519SignatureSize, '\0');
    size_t size = sig.size();
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()),
                   static_cast<size_t>(message.size()));
    return sig;
  }
};

QString Write(const QString& name, const QByteArray& bytes) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    std::abort();
  return path;
}

bool Same(const UpgradeInfo& a, const UpgradeInfo& b) {
  return a.version == b.version && a.build == b.build && a.size == b.size && a.url == b.url &&
         a.sha256 == b.sha256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const Publisher publisher;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const UpgradeInfo plain = ReadUpgradeInfo(Write(QStringLiteral("plain.ini"), bytes));
  FUZZ_CHECK(plain.version.size() <= 7 && plain.build.size() <= 7);
  FUZZ_CHECK(plain.url.size() <= 799);
  FUZZ_CHECK(plain.size >= 0);
  FUZZ_CHECK(plain.sha256.isEmpty() || plain.sha256.size() == 32);
  FUZZ_CHECK(
      !ReadSignedUpgradeInfo(Write(QStringLiteral("plain.ini"), bytes), publisher.publicKey));

  if (const auto split = net::SplitSignedText(bytes)) {
    FUZZ_CHECK(bytes.startsWith(split->text) && split->text.endsWith('\n'));
    FUZZ_CHECK(bytes.mid(split->text.size()).startsWith(net::kSignatureLine));
    FUZZ_CHECK(split->signature.size() == net::kEd25519SignatureSize);
  }

  // The input as the text of a description, signed.
  const QByteArray text = bytes.endsWith('\n') ? bytes : bytes + "\n";
  const QByteArray sig = publisher.Sign(net::SignedTextMessage(net::kUpgradeContext, text));
  const QByteArray signedBytes = text + net::kSignatureLine + sig.toHex() + "\r\n";
  FUZZ_CHECK(net::VerifySignedText(signedBytes, net::kUpgradeContext, publisher.publicKey) == text);
  FUZZ_CHECK(!net::VerifySignedText(signedBytes, "another context\n", publisher.publicKey));
  if (signedBytes.size() > kUpgradeInfoLimit || text.startsWith("\xFF\xFE")) return 0;
  const UpgradeInfo ofText = ReadUpgradeInfo(Write(QStringLiteral("text.ini"), text));
  const std::optional<UpgradeInfo> read =
      ReadSignedUpgradeInfo(Write(QStringLiteral("signed.ini"), signedBytes), publisher.publicKey);
  FUZZ_CHECK(read.has_value() == !ofText.sha256.isEmpty());
  if (read) FUZZ_CHECK(Same(*read, ofText));
  return 0;
}
