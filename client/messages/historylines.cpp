#include "client/messages/historylines.h"

#include <QLocale>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/messages/messagebody.h"
#include "client/messages/storedmessages.h"
#include "client/store/appstate.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"

namespace historylines {

// The long time format without a time zone, which a clock on the desk does not show.
QString LongTimeFormat() {
  QString f = QLocale::system().timeFormat(QLocale::LongFormat);
  f.remove(QLatin1Char('t'));
  return f.trimmed();
}

}  // namespace historylines

QString ShortDateText(double time) {
  const QDateTime when = db::FromTDateTime(time);
  return when.isValid() ? QLocale::system().toString(when.date(), QLocale::ShortFormat) : QString();
}

QString LongTimeText(double time) {
  const QDateTime when = db::FromTDateTime(time);
  return when.isValid() ? QLocale::system().toString(when.time(), historylines::LongTimeFormat())
                        : QString();
}

QString HistoryTimeText(double time) {
  const QDateTime when = db::FromTDateTime(time);
  if (!when.isValid()) return QString();
  QString text = ShortDateText(time);
  if (when.time() != QTime(0, 0)) text += QLatin1Char(' ') + LongTimeText(time);
  return text;
}

QString HistorySenderName(bool sent, std::int32_t contact) {
  if (sent) return LoginAccount.record.profile().nickname();
  const ContactModel& model = Contacts();
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::BlackList, ContactGroup::Strangers})
    if (const ContactEntry* e = model.Find(g, contact)) return e->contact.caption;
  return QString::number(contact);
}

QStringList DisplayLines(const QString& text) {
  QString shown = text;
  shown.replace(QChar(richedit::kObjectChar), QLatin1Char(' '));
  return shown.split(QChar(richedit::kParagraphEnd));
}

MSG_LINE MakeHistoryLine(const StoredMessage& row, std::int32_t contact, bool keepSerial) {
  const MessageBody body = MessageBody::Read(row.body);
  MSG_LINE line;
  if (keepSerial) line.serialnum = row.serialnum;
  line.text = body.text;
  line.emoticons = body.emoticons;
  line.lines << HistorySenderName(row.sent, contact) + QLatin1Char('(') +
                    HistoryTimeText(row.time) + QStringLiteral(") ");
  line.lines += DisplayLines(body.text);
  return line;
}
