#include "platform/peer/admission.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>

namespace peer::admission {

namespace admission_detail {

wire::Mac Proof(const QByteArray& secret, char role, const wire::Nonce& a, const wire::Nonce& b) {
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
  mac.addData(&role, 1);
  mac.addData(reinterpret_cast<const char*>(a.data()), static_cast<qsizetype>(a.size()));
  mac.addData(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  const QByteArray r = mac.result();
  wire::Mac out{};
  std::copy_n(reinterpret_cast<const std::uint8_t*>(r.constData()),
              std::min<std::size_t>(out.size(), static_cast<std::size_t>(r.size())), out.begin());
  return out;
}

}  // namespace admission_detail

wire::Mac HostProof(const QByteArray& secret, const wire::Nonce& diallerNonce,
                    const wire::Nonce& hostNonce) {
  return admission_detail::Proof(secret, 'H', diallerNonce, hostNonce);
}

wire::Mac DiallerProof(const QByteArray& secret, const wire::Nonce& hostNonce,
                       const wire::Nonce& diallerNonce) {
  return admission_detail::Proof(secret, 'D', hostNonce, diallerNonce);
}

bool SameMac(const wire::Mac& a, const wire::Mac& b) {
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

wire::Nonce RandomNonce() {
  wire::Nonce n{};
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(n.data()),
                                        n.size() / sizeof(quint32));
  return n;
}

PlayerId RandomPlayerId(PlayerId other) {
  for (;;) {
    const PlayerId id = QRandomGenerator::system()->generate();
    if (id != 0 && id != other) return id;
  }
}

}  // namespace peer::admission
