#pragma once
// What the main thread does with the identity keys a call's other party shows: it keeps a
// new one, and asks the user about a changed one while the session waits for the answer.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class PeerChannel;

// The countdown of the question, in ticks of 100 ms; the session waits a little longer.
inline constexpr int kPeerKeyQuestionTicks = 120;

// Keeps `key` for `contact` of `account` in the key store.
void KeepPeerKey(std::int32_t account, std::int32_t contact, const QByteArray& key);
// Asks whether to trust the changed key `key` of the user `number` in place of `kept`, and
// gives the answer to the session (when it still runs). No answer within the countdown is a
// no.
void AskAboutChangedPeerKey(const std::weak_ptr<PeerChannel>& channel, const QString& number,
                            const QByteArray& key, const QByteArray& kept);

// A key as the user compares it: 16 hexadecimal digits of its SHA-256, in groups of four.
QString PeerKeyFingerprint(const QByteArray& key);
// The question's text: the user, the new key's fingerprint and the kept one's.
QString PeerKeyQuestionText(const QString& number, const QByteArray& key, const QByteArray& kept);

// How the user is asked (the question's text as shown): true to trust. The program's asks
// with a question box; tests put their own (null: back to the question box).
using PeerKeyAsker = std::function<bool(const QString& number, const QString& question)>;
void SetPeerKeyAsker(PeerKeyAsker asker);
