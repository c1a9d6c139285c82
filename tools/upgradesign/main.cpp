// The publisher's tool for online upgrades. It keeps the publisher's Ed25519 key in a PEM file
// of the owner's and writes the description (upgrade.ini) that the product site serves beside
// a setup program: version, build, size, address and SHA-256 of the setup, signed as a whole
// under the key that clients hold as their "UpgradeKey" setting (or were built with as
// TOLBRIN_UPGRADE_KEY).
//
//   tolbrin-sign-upgrade new-key KEY.pem
//       makes a key (the file readable by its owner only) and prints its public half in hex
//   tolbrin-sign-upgrade public-key KEY.pem
//       prints the public half in hex
//   tolbrin-sign-upgrade describe KEY.pem SETUP VERSION BUILD URL [OUT]
//       writes the signed description of SETUP (to OUT, else to standard output)
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/net/detachedsignature.h"

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

int Fail(const char* what) {
  std::fprintf(stderr, "tolbrin-sign-upgrade: %s\n", what);
  return 1;
}

Key ReadKey(const QByteArray& path) {
  Key none(nullptr, &EVP_PKEY_free);
  FILE* f = std::fopen(path.constData(), "rb");
  if (!f) return none;
  Key key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr), &EVP_PKEY_free);
  std::fclose(f);
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return none;
  return key;
}

QByteArray PublicHex(EVP_PKEY* key) {
  QByteArray out(net::kEd25519KeySize, '\0');
  size_t size = out.size();
  if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(out.data()), &size) != 1)
    return {};
  return out.toHex();
}

QByteArray Sign(EVP_PKEY* key, const QByteArray& message) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  QByteArray sig(net::kEd25519SignatureSize, '\0');
  size_t size = sig.size();
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                     reinterpret_cast<const unsigned char*>(message.constData()),
                     static_cast<size_t>(message.size())) != 1)
    return {};
  return sig;
}

int NewKey(const QByteArray& path) {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  if (!key) return Fail("cannot make a key");
  QFile out(QString::fromLocal8Bit(path));
  // Never over an existing key, and never readable by anyone else.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return Fail("cannot create the key file (it must not exist yet)");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return Fail("cannot encode the key");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  if (out.write(data, size) != size || !out.flush()) return Fail("cannot write the key file");
  std::printf("%s\n", PublicHex(key.get()).constData());
  return 0;
}

int Describe(EVP_PKEY* key, char** argv, int argc) {
  QFile setup(QString::fromLocal8Bit(argv[3]));
  if (!setup.open(QIODevice::ReadOnly)) return Fail("cannot read the setup program");
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&setup)) return Fail("cannot read the setup program");
  const QByteArray version = argv[4], build = argv[5], url = argv[6];
  // What the clients read: dotted decimal numbers of at most 7 characters, an address of at
  // most 799 on one line.
  static const QRegularExpression kDotted(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
  for (const QByteArray& v : {version, build})
    if (v.size() > 7 || !kDotted.match(QString::fromLatin1(v)).hasMatch())
      return Fail("a version and a build are dotted decimal numbers of at most 7 characters");
  if (url.size() > 799 || url.contains('\n') || url.contains('\r') ||
      !(url.startsWith("http://") || url.startsWith("https://")))
    return Fail("the address is an http or https address of at most 799 characters");
  if (setup.size() > INT_MAX) return Fail("the setup program is too large");
  const QByteArray text = "[version]\r\nversion=" + version + "\r\nbuild=" + build +
                          "\r\nsize=" + QByteArray::number(setup.size()) + "\r\nurl=" + url +
                          "\r\nsha256=" + hash.result().toHex() + "\r\n";
  const QByteArray sig = Sign(key, net::SignedTextMessage(net::kUpgradeContext, text));
  if (sig.isEmpty()) return Fail("cannot sign");
  const QByteArray ini = text + net::kSignatureLine + sig.toHex() + "\r\n";
  if (argc > 7) {
    QFile out(QString::fromLocal8Bit(argv[7]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(ini) != ini.size() ||
        !out.flush())
      return Fail("cannot write the description");
    return 0;
  }
  return std::fwrite(ini.constData(), 1, ini.size(), stdout) == size_t(ini.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const QByteArray verb = argc > 1 ? argv[1] : "";
  if (verb == "new-key" && argc == 3) return NewKey(argv[2]);
  if ((verb == "public-key" && argc == 3) || (verb == "describe" && (argc == 7 || argc == 8))) {
    Key key = ReadKey(argv[2]);
    if (!key) return Fail("cannot read an Ed25519 key from the key file");
    if (verb == "describe") return Describe(key.get(), argv, argc);
    std::printf("%s\n", PublicHex(key.get()).constData());
    return 0;
  }
  std::fprintf(stderr,
               "usage: tolbrin-sign-upgrade new-key KEY.pem\n"
               "       tolbrin-sign-upgrade public-key KEY.pem\n"
               "       tolbrin-sign-upgrade describe KEY.pem SETUP VERSION BUILD URL [OUT]\n");
  return 2;
}
