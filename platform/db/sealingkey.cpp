#include "platform/db/sealingkey.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>

#include "platform/win/ownerfiles.h"

namespace db {
namespace {

constexpr char kVersion = 1;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// The key's bytes from an open file: exactly kKeySize of them, in a plain file of this user's
// that nobody else may read (narrowed when it was).
bool readKey(int fd, SecretBytes& key) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_size != SealingKey::kKeySize)
    return false;
  if ((st.st_mode & 0077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) return false;
  key.resize(SealingKey::kKeySize);
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == key.size()) return true;
  key.wipe();
  return false;
}

// A new key put in place at `file` only once it is whole: written to a file of its own, then
// linked to the name, which fails when another start made the key meanwhile.
bool makeKey(const QString& file) {
  SecretBytes key(SealingKey::kKeySize);
  if (RAND_bytes(key.data(), SealingKey::kKeySize) != 1) return false;
  const QString temp = file + QStringLiteral(".new-%1").arg(::getpid());
  const QByteArray tempName = QFile::encodeName(temp);
  ::unlink(tempName.constData());
  if (!win::CreateOwnerFile(temp)) return false;
  const int fd = ::open(tempName.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  bool ok = fd >= 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
            ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && ::link(tempName.constData(), QFile::encodeName(file).constData()) == 0;
  ::unlink(tempName.constData());
  return ok;
}

}  // namespace

QString SealingKey::DefaultFile() {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  const QString base =
      QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/tolbrin/keys/sealing.key");
}

SealingKey SealingKey::Load(const QString& file) {
  SealingKey out;
  const QByteArray name = QFile::encodeName(file);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      const bool read = readKey(fd, out.key_);
      ::close(fd);
      return read ? std::move(out) : SealingKey();
    }
    // Only a key that is not there at all is made; anything else there stays as it is.
    if (errno != ENOENT || attempt > 0) return SealingKey();
    const QString folder = QFileInfo(file).absolutePath();
    if (!win::MakeOwnerFolder(folder)) return SealingKey();
    win::NarrowToOwner(folder);
    makeKey(file);  // or another start made it meanwhile: either way it is read next
  }
  return SealingKey();
}

bool SealingKey::LooksSealed(const QByteArray& value, int plainSize) {
  return value.size() == plainSize + kOverhead && value.at(0) == kVersion;
}

QByteArray SealingKey::Seal(const QByteArray& plain, const QByteArray& context) const {
  if (!valid()) return {};
  QByteArray out(1 + kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  o[0] = kVersion;
  unsigned char* nonce = o + 1;
  unsigned char* body = nonce + kNonceSize;
  if (RAND_bytes(nonce, kNonceSize) != 1) return {};
  const Cipher c(EVP_CIPHER_CTX_new());
  int n = 0, last = 0;
  const bool ok =
      c && EVP_EncryptInit_ex(c.get(), EVP_chacha20_poly1305(), nullptr, key_.data(), nonce) == 1 &&
      EVP_EncryptUpdate(c.get(), nullptr, &n,
                        reinterpret_cast<const unsigned char*>(context.data()),
                        int(context.size())) == 1 &&
      EVP_EncryptUpdate(c.get(), body, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                        int(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(c.get(), body + n, &last) == 1 && n + last == plain.size() &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_AEAD_GET_TAG, kTagSize, body + plain.size()) == 1;
  return ok ? out : QByteArray();
}

std::optional<QByteArray> SealingKey::Open(const QByteArray& sealed,
                                           const QByteArray& context) const {
  const int plainSize = int(sealed.size()) - kOverhead;
  if (!valid() || plainSize < 0 || !LooksSealed(sealed, plainSize)) return std::nullopt;
  const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
  const unsigned char* nonce = s + 1;
  const unsigned char* body = nonce + kNonceSize;
  // The tag is handed over as the ctrl call wants it: through a pointer to bytes it may write.
  unsigned char tag[kTagSize];
  std::copy(body + plainSize, body + plainSize + kTagSize, tag);
  QByteArray plain(plainSize, Qt::Uninitialized);
  auto* p = reinterpret_cast<unsigned char*>(plain.data());
  const Cipher c(EVP_CIPHER_CTX_new());
  int n = 0, last = 0;
  const bool ok =
      c && EVP_DecryptInit_ex(c.get(), EVP_chacha20_poly1305(), nullptr, key_.data(), nonce) == 1 &&
      EVP_DecryptUpdate(c.get(), nullptr, &n,
                        reinterpret_cast<const unsigned char*>(context.data()),
                        int(context.size())) == 1 &&
      EVP_DecryptUpdate(c.get(), p, &n, body, plainSize) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_AEAD_SET_TAG, kTagSize, tag) == 1 &&
      EVP_DecryptFinal_ex(c.get(), p + n, &last) == 1;
  if (!ok) {
    plain.fill('\0');
    return std::nullopt;
  }
  return plain;
}

}  // namespace db
