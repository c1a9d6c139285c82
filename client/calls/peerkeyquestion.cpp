#include "client/calls/peerkeyquestion.h"

#include <QCryptographicHash>

#include "client/calls/peerchannel.h"
#include "client/calls/peerkeystore.h"
#include "client/l10n/language.h"
#include "client/seam/debuglog.h"
#include "client/ui/questionbox.h"

namespace peerkeyquestion_detail {

PeerKeyAsker asker;

bool AskWithQuestionBox(const QString&, const QString& question) {
  return AskYesNo(nullptr, question, MessageLine(0), kPeerKeyQuestionTicks) == TTntForm26::kYes;
}

}  // namespace peerkeyquestion_detail

QString PeerKeyFingerprint(const QByteArray& key) {
  const QByteArray hex =
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(8).toHex().toUpper();
  QString out;
  for (int i = 0; i < hex.size(); i += 4) {
    if (i > 0) out += QLatin1Char(' ');
    out += QString::fromLatin1(hex.mid(i, 4));
  }
  return out;
}

QString PeerKeyQuestionText(const QString& number, const QByteArray& key, const QByteArray& kept) {
  return MessageLine(98).arg(number, PeerKeyFingerprint(key), PeerKeyFingerprint(kept));
}

void SetPeerKeyAsker(PeerKeyAsker asker) {
  peerkeyquestion_detail::asker = std::move(asker);
}

void KeepPeerKey(std::int32_t account, std::int32_t contact, const QByteArray& key) {
  PeerKeyStore* store = PeerKeys();
  if (!store || !store->Keep(account, contact, key))
    DebugLog(QStringLiteral("The call key of %1 could not be kept.").arg(contact));
}

void AskAboutChangedPeerKey(const std::weak_ptr<PeerChannel>& channel, const QString& number,
                            const QByteArray& key, const QByteArray& kept) {
  if (channel.expired()) return;
  DebugLog(QStringLiteral("The call key of %1 has changed: %2")
               .arg(number, QString::fromLatin1(key.toHex())));
  const PeerKeyAsker& ask = peerkeyquestion_detail::asker;
  const QString question = PeerKeyQuestionText(number, key, kept);
  const bool trust =
      ask ? ask(number, question) : peerkeyquestion_detail::AskWithQuestionBox(number, question);
  // The call may have ended while the user decided.
  if (const auto c = channel.lock()) c->Session().AnswerKeyQuestion(key, trust);
}
