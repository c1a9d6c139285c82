#include "client/frames/systemmessages.h"

#include <QDateTime>
#include <cstring>

#include "client/frames/framesounds.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"
#include "client/ui/storefailure.h"
#include "platform/db/tdatetime.h"
#include "platform/util/bytes.h"

void SYS_MSG_RECORD::SetDataText(const QString& text) {
  data.fill(0);
  const QByteArray bytes = util::toUtf16Le(util::cutUtf16(text, kDataSize / 2 - 1));
  std::memcpy(data.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString SYS_MSG_RECORD::DataText() const {
  return util::readUtf16Field(data.data(), kDataSize / 2);
}

QByteArray SYS_MSG_RECORD::BroadcastBlock(const QByteArray& stream) {
  util::ByteWriter w(stream.size() + 2);
  w.i16(static_cast<std::int16_t>(stream.size() + 4)).bytes(stream);
  return w.take();
}

QByteArray SYS_MSG_RECORD::BroadcastStream() const {
  if (broadcast.size() < 2) return {};
  const int n = util::peek<std::int16_t>(broadcast, 0) - 4;
  return n <= 0 ? QByteArray() : broadcast.mid(2, n);
}

std::deque<std::unique_ptr<SYS_MSG_RECORD>>& PendingSystemMessages() {
  static std::deque<std::unique_ptr<SYS_MSG_RECORD>> pending;
  return pending;
}

namespace {

// The blob of the row: the request text, the broadcast's stream, or the address text.
QByteArray RowMessage(const SYS_MSG_RECORD& r) {
  switch (r.type) {
    case SysMsgAuthRequest:
      return QByteArray(r.data.data(), SYS_MSG_RECORD::kDataSize);
    case SysMsgBroadcast:
      return r.BroadcastStream();
    case SysMsgLoggedInElsewhere:
      return util::toUtf16Le(r.DataText()) + QByteArray(2, '\0');
    default:
      return {};
  }
}

}  // namespace

void AddSystemMessage(std::unique_ptr<SYS_MSG_RECORD> record) {
  if (!record) return;
  PlayFrameSound(QStringLiteral("system.wav"));
  const QDateTime now = QDateTime::currentDateTime();
  record->arrival = db::ToTDateTime(now);
  if (Form37 && Form37->DBISAMTable5.Active()) {
    db::Table& t = Form37->DBISAMTable5;
    t.Append();
    t.FieldByName(QStringLiteral("toID")).SetAsInteger(OwnUserNumber());
    t.FieldByName(QStringLiteral("ID")).SetAsInteger(record->userID);
    t.FieldByName(QStringLiteral("type")).SetAsInteger(record->type);
    t.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(record->arrival);
    const QByteArray blob = RowMessage(*record);
    if (!blob.isEmpty()) t.FieldByName(QStringLiteral("message")).SetAsBytes(blob);
    if (!t.Post()) {
      t.Cancel();
      // The message stays pending and is shown; only its history row is missing.
      ReportStoreFailure(t.TableName());
    }
  }
  PendingSystemMessages().push_back(std::move(record));
}
