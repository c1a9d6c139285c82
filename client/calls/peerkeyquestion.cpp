#include "client/calls/peerkeyquestion.h"

#include "client/calls/peerchannel.h"
#include "client/calls/peerkeystore.h"
#include "client/l10n/language.h"
#include "client/seam/debuglog.h"
#include "client/ui/questionbox.h"

namespace peerkeyquestion_detail {

PeerKeyAsker asker;

bool AskWithQuestionBox(const QString& number) {
  return AskYesNo(nullptr, MessageLine(98).arg(number), MessageLine(0), kPeerKeyQuestionTicks) ==
         TTntForm26::kYes;
}

}  // namespace peerkeyquestion_detail

void SetPeerKeyAsker(PeerKeyAsker asker) {
  peerkeyquestion_detail::asker = std::move(asker);
}

void KeepPeerKey(std::int32_t account, std::int32_t contact, const QByteArray& key) {
  PeerKeyStore* store = PeerKeys();
  if (!store || !store->Keep(account, contact, key))
    DebugLog(QStringLiteral("The call key of %1 could not be kept.").arg(contact));
}

void AskAboutChangedPeerKey(const std::weak_ptr<PeerChannel>& channel, const QString& number,
                            const QByteArray& key) {
  if (channel.expired()) return;
  DebugLog(QStringLiteral("The call key of %1 has changed: %2")
               .arg(number, QString::fromLatin1(key.toHex())));
  const PeerKeyAsker& ask = peerkeyquestion_detail::asker;
  const bool trust = ask ? ask(number) : peerkeyquestion_detail::AskWithQuestionBox(number);
  // The call may have ended while the user decided.
  if (const auto c = channel.lock()) c->Session().AnswerKeyQuestion(trust);
}
