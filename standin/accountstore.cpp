/*
 * Converts accounts to and from JSON objects and keeps them in a map ordered by number, next to
 * the counter that create hands new numbers out from. load parses every entry into a separate map
 * and replaces the stored accounts and the counter only when all entries have parsed. save writes
 * the whole map, numbers in ascending order, through QSaveFile. Every account's record carries its
 * own number, both after loading and after create.
 */
#include "standin/accountstore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/util/bytes.h"
#include "standin/recordbytes.h"
#include "standin/wire.h"

namespace standin {

namespace {

QJsonArray numbersToJson(const QList<std::int32_t>& list) {
  QJsonArray a;
  for (std::int32_t n : list) a.append(n);
  return a;
}

// A missing or non-array value gives an empty list; zeros, including entries that are not numbers,
// and repeats are dropped, keeping the first, so [5, 0, 5, 7] becomes [5, 7].
QList<std::int32_t> numbersFromJson(const QJsonValue& v) {
  QList<std::int32_t> list;
  for (const QJsonValue& e : v.toArray()) {
    const auto n = static_cast<std::int32_t>(e.toInteger());
    if (n != 0 && !list.contains(n)) list.append(n);
  }
  return list;
}

// These names are what the file stores, and kindFromName matches against them, so renaming one
// makes notices saved under the old name disappear at the next load.
const char* kindName(PendingNotice::Kind k) {
  switch (k) {
    case PendingNotice::Kind::AuthRequest:
      return "authRequest";
    case PendingNotice::Kind::AuthAccepted:
      return "authAccepted";
    case PendingNotice::Kind::AuthRefused:
      return "authRefused";
    case PendingNotice::Kind::UserNotice:
      return "userNotice";
  }
  // Reached only for a value outside the four enumerators.
  return "userNotice";
}

// An unknown name returns false and leaves *k as it was; accountFromJson then skips that notice
// instead of failing the load.
bool kindFromName(const QString& s, PendingNotice::Kind* k) {
  for (auto c : {PendingNotice::Kind::AuthRequest, PendingNotice::Kind::AuthAccepted,
                 PendingNotice::Kind::AuthRefused, PendingNotice::Kind::UserNotice}) {
    if (s == QLatin1String(kindName(c))) {
      *k = c;
      return true;
    }
  }
  return false;
}

// Named fields of a seed entry, written over the record.
void applyNamedFields(const QJsonObject& o, QByteArray& r) {
  // Applied after the record hex has been read, so a named field overrides the matching bytes of a
  // given record; absent keys leave the record as it is.
  if (o.contains("nickname")) record::setNickname(r, o["nickname"].toString());
  if (o.contains("province")) record::setProvince(r, o["province"].toString());
  if (o.contains("country")) record::setCountry(r, o["country"].toString());
  if (o.contains("city")) record::setCity(r, o["city"].toString());
  if (o.contains("email")) record::setEmail(r, o["email"].toString().toLatin1());
  if (o.contains("sex")) record::setSex(r, static_cast<std::uint8_t>(o["sex"].toInt()));
  if (o.contains("age")) record::setAge(r, static_cast<std::uint8_t>(o["age"].toInt()));
  if (o.contains("portrait"))
    record::setPortrait(r, static_cast<std::uint8_t>(o["portrait"].toInt()));
  if (o.contains("authMode"))
    record::setAuthMode(r, static_cast<std::uint8_t>(o["authMode"].toInt()));
  if (o.contains("privacy")) record::setPrivacy(r, static_cast<std::uint8_t>(o["privacy"].toInt()));
}

// Only the number (above 0), the 20-byte digest and a record of exactly record::kSize bytes, when
// one is given, can fail the account; bad notices and messages are skipped, and bad lists are
// cleaned.
bool accountFromJson(const QJsonObject& o, Account* a, QString* error) {
  a->number = static_cast<std::int32_t>(o["number"].toInteger());
  if (a->number <= 0) {
    *error = "an account without a valid number";
    return false;
  }
  if (!fromHexText(o["passwordDigest"].toString().toLatin1(), &a->passwordDigest) ||
      a->passwordDigest.size() != 20) {
    *error = QString("account %1: passwordDigest is not 20 bytes of hex").arg(a->number);
    return false;
  }
  a->record = record::blank();
  if (o.contains("record")) {
    QByteArray r;
    if (!fromHexText(o["record"].toString().toLatin1(), &r) || r.size() != record::kSize) {
      *error = QString("account %1: record is not 482 bytes of hex").arg(a->number);
      return false;
    }
    a->record = r;
  }
  applyNamedFields(o, a->record);
  // Written last, so the record's number always matches the account, even when the record hex or a
  // named field held another.
  record::setNumber(a->record, a->number);
  a->friends = numbersFromJson(o["friends"]);
  a->blackList = numbersFromJson(o["blackList"]);
  a->authRequestsFrom = numbersFromJson(o["authRequestsFrom"]);
  for (const QJsonValue& v : o["pending"].toArray()) {
    const QJsonObject p = v.toObject();
    PendingNotice n;
    if (!kindFromName(p["kind"].toString(), &n.kind)) continue;
    n.from = static_cast<std::int32_t>(p["from"].toInteger());
    n.text = p["text"].toString();
    a->pending.append(n);
  }
  for (const QJsonValue& v : o["offlineMessages"].toArray()) {
    const QJsonObject m = v.toObject();
    StoredMessage s;
    s.from = static_cast<std::int32_t>(m["from"].toInteger());
    s.portrait = static_cast<std::uint8_t>(m["portrait"].toInt());
    s.sentUtc = m["sentUtc"].toDouble();
    // A message whose stream is not valid hex or is empty is dropped.
    if (!fromHexText(m["stream"].toString().toLatin1(), &s.stream) || s.stream.isEmpty()) continue;
    a->offlineMessages.append(s);
  }
  const QJsonArray st = o["stamps"].toArray();
  // Without exactly three stamps all three stay 0; each is reduced modulo 250, so 260 becomes 10.
  if (st.size() == 3) {
    a->infoStamp = static_cast<std::uint8_t>(st[0].toInt() % 250);
    a->friendStamp = static_cast<std::uint8_t>(st[1].toInt() % 250);
    a->blackStamp = static_cast<std::uint8_t>(st[2].toInt() % 250);
  }
  return true;
}

// The full record is always written, while the named seed fields are not, so a seed file loaded
// and saved comes back with "record" hex. A notice's text is written only when it is non-empty.
QJsonObject accountToJson(const Account& a) {
  QJsonObject o;
  o["number"] = a.number;
  o["passwordDigest"] = QString::fromLatin1(toHexText(a.passwordDigest));
  o["record"] = QString::fromLatin1(toHexText(a.record));
  o["friends"] = numbersToJson(a.friends);
  o["blackList"] = numbersToJson(a.blackList);
  o["authRequestsFrom"] = numbersToJson(a.authRequestsFrom);
  QJsonArray pending;
  for (const PendingNotice& n : a.pending) {
    QJsonObject p{{"kind", kindName(n.kind)}, {"from", n.from}};
    if (!n.text.isEmpty()) p["text"] = n.text;
    pending.append(p);
  }
  o["pending"] = pending;
  QJsonArray msgs;
  for (const StoredMessage& m : a.offlineMessages)
    msgs.append(QJsonObject{{"from", m.from},
                            {"portrait", m.portrait},
                            {"sentUtc", m.sentUtc},
                            {"stream", QString::fromLatin1(toHexText(m.stream))}});
  o["offlineMessages"] = msgs;
  o["stamps"] = QJsonArray{a.infoStamp, a.friendStamp, a.blackStamp};
  return o;
}

}  // namespace

// Account numbers start above the server's own number.
AccountStore::AccountStore() : nextNumber_(kServerNumber + 1) {}

// On any failure *error is set and the stored accounts and nextNumber_ stay as they were. A
// missing "accounts" array loads as no accounts.
bool AccountStore::load(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QString("cannot open %1: %2").arg(path, f.errorString());
    return false;
  }
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
  if (!doc.isObject()) {
    *error = QString("%1: %2").arg(path, pe.errorString());
    return false;
  }
  std::map<std::int32_t, Account> loaded;
  for (const QJsonValue& v : doc.object()["accounts"].toArray()) {
    Account a;
    if (!accountFromJson(v.toObject(), &a, error)) return false;
    // Of two entries with the same number, the later one wins.
    loaded[a.number] = std::move(a);
  }
  accounts_ = std::move(loaded);
  // The counter is the largest of the server's number + 1, the file's "nextNumber" and the highest
  // account + 1: a file with nextNumber 10003 and account 10005 gives 10006.
  nextNumber_ = std::max<std::int32_t>(
      kServerNumber + 1, static_cast<std::int32_t>(doc.object()["nextNumber"].toInteger()));
  if (!accounts_.empty()) nextNumber_ = std::max(nextNumber_, accounts_.rbegin()->first + 1);
  return true;
}

// QSaveFile replaces the file only on a successful commit, so a failed write leaves the previous
// file in place.
bool AccountStore::save(const QString& path, QString* error) const {
  QJsonArray list;
  for (const auto& [n, a] : accounts_) list.append(accountToJson(a));
  const QJsonObject root{{"nextNumber", nextNumber_}, {"accounts", list}};
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    *error = QString("cannot write %1: %2").arg(path, f.errorString());
    return false;
  }
  f.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  if (!f.commit()) {
    *error = QString("cannot write %1: %2").arg(path, f.errorString());
    return false;
  }
  return true;
}

Account* AccountStore::find(std::int32_t number) {
  auto it = accounts_.find(number);
  return it == accounts_.end() ? nullptr : &it->second;
}

const Account* AccountStore::find(std::int32_t number) const {
  auto it = accounts_.find(number);
  return it == accounts_.end() ? nullptr : &it->second;
}

// Numbers that are already taken, for example by loaded accounts, are skipped. The returned
// reference stays valid after later inserts, because std::map does not move its elements.
Account& AccountStore::create(const QByteArray& digest, const QByteArray& rec) {
  while (accounts_.count(nextNumber_)) ++nextNumber_;
  Account& a = accounts_[nextNumber_];
  a.number = nextNumber_++;
  a.passwordDigest = digest;
  a.record = rec;
  record::setNumber(a.record, a.number);
  return a;
}

// Gives 20 bytes, the size that accountFromJson requires for a stored digest.
QByteArray AccountStore::digestOf(const QString& password) {
  return QCryptographicHash::hash(util::toUtf16Le(password), QCryptographicHash::Sha1);
}

}  // namespace standin
