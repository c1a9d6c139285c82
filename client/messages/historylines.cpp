#include "client/messages/historylines.h"

#include <QLocale>
#include <QRegularExpression>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/messages/messagebody.h"
#include "client/messages/storedmessages.h"
#include "client/store/appstate.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"

namespace {

// Where a field was taken out: a character no format holds.
constexpr char16_t kGap = 0xFFFF;

// One piece of a time format: a field (a run of one pattern letter, or a day period such as
// "AP"), a quoted text, or the characters between them. A field that was taken out stays as
// a gap, so that what stood around it can go too.
struct FormatPiece {
  enum Kind { Field, Quoted, Text, Gap } kind;
  QString text;
};

bool IsPatternLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QList<FormatPiece> SplitFormat(const QString& f) {
  QList<FormatPiece> pieces;
  int i = 0;
  while (i < f.size()) {
    const QChar c = f.at(i);
    int end = i + 1;
    if (c == QLatin1Char('\'')) {
      // Up to the closing quote; two quotes in a row are one quote character.
      while (end < f.size()) {
        if (f.at(end) == QLatin1Char('\'')) {
          if (end + 1 < f.size() && f.at(end + 1) == QLatin1Char('\'')) {
            end += 2;
            continue;
          }
          ++end;
          break;
        }
        ++end;
      }
      pieces.append({FormatPiece::Quoted, f.mid(i, end - i)});
    } else if (IsPatternLetter(c)) {
      if ((c == QLatin1Char('a') || c == QLatin1Char('A')) && end < f.size() &&
          (f.at(end) == QLatin1Char('p') || f.at(end) == QLatin1Char('P')))
        ++end;
      else
        while (end < f.size() && f.at(end) == c) ++end;
      pieces.append({FormatPiece::Field, f.mid(i, end - i)});
    } else {
      while (end < f.size() && f.at(end) != QLatin1Char('\'') && !IsPatternLetter(f.at(end))) ++end;
      pieces.append({FormatPiece::Text, f.mid(i, end - i)});
    }
    i = end;
  }
  return pieces;
}

// Takes out what the gaps left: brackets around nothing, and the blanks and separators that
// stood between a gap and the format's start or end; a gap inside keeps one blank.
QString TidyText(QString text, bool atStart, bool atEnd) {
  static const QRegularExpression emptyBrackets(
      QStringLiteral("[\\[(\\x{FF08}\\x{3010}][\\s\\x{FFFF}]*\\x{FFFF}[\\s\\x{FFFF}]*"
                     "[\\])\\x{FF09}\\x{3011}]"));
  static const QRegularExpression leading(
      QStringLiteral("^[\\s\\p{Po}\\p{Pd}]*\\x{FFFF}[\\s\\p{Po}\\p{Pd}\\x{FFFF}]*"));
  static const QRegularExpression trailing(
      QStringLiteral("[\\s\\p{Po}\\p{Pd}\\x{FFFF}]*\\x{FFFF}[\\s\\p{Po}\\p{Pd}]*$"));
  static const QRegularExpression inner(QStringLiteral("\\s*\\x{FFFF}[\\s\\x{FFFF}]*"));
  QString before;
  while (before != text) {
    before = text;
    text.replace(emptyBrackets, QString(QChar(kGap)));
  }
  if (atStart) text.remove(leading);
  if (atEnd) text.remove(trailing);
  QRegularExpressionMatch m;
  while ((m = inner.match(text)).hasMatch()) {
    // The first blank that stood there, of whatever width.
    QString blank;
    for (QChar c : m.captured())
      if (c.isSpace()) {
        blank = c;
        break;
      }
    text.replace(m.capturedStart(), m.capturedLength(), blank);
  }
  return text;
}

}  // namespace

QString ClockFormat(const QString& format) {
  QList<FormatPiece> pieces = SplitFormat(format);
  bool twelveHours = false, dayPeriod = false;
  for (const FormatPiece& p : pieces)
    if (p.kind == FormatPiece::Field) {
      twelveHours |= p.text.at(0) == QLatin1Char('h');
      dayPeriod |= p.text.at(0).toLower() == QLatin1Char('a');
    }
  for (FormatPiece& p : pieces) {
    if (p.kind != FormatPiece::Field) continue;
    const QChar letter = p.text.at(0);
    if (QStringLiteral("hHmsz").contains(letter) || letter.toLower() == QLatin1Char('a')) {
      continue;
    } else if ((letter == QLatin1Char('B') || letter == QLatin1Char('b')) && twelveHours &&
               !dayPeriod) {
      // The day periods this Qt does not know ("下午", "晚上"): morning or afternoon is what it
      // can say, and a twelve-hour clock needs it.
      p.text = QStringLiteral("AP");
      dayPeriod = true;
    } else {
      // The time zone, which a clock on the desk does not show, and the letters this Qt does
      // not know: it would print them as they stand.
      p = {FormatPiece::Gap, QString(QChar(kGap))};
    }
  }
  // Text and gaps next to each other are one stretch to tidy.
  QString out;
  for (int i = 0; i < pieces.size();) {
    if (pieces[i].kind != FormatPiece::Text && pieces[i].kind != FormatPiece::Gap) {
      out += pieces[i++].text;
      continue;
    }
    const bool atStart = i == 0;
    QString stretch;
    while (i < pieces.size() &&
           (pieces[i].kind == FormatPiece::Text || pieces[i].kind == FormatPiece::Gap))
      stretch += pieces[i++].text;
    out += TidyText(stretch, atStart, i == pieces.size());
  }
  out = out.trimmed();
  // A format that lost its hour, minutes or seconds is none a clock can use.
  const QList<FormatPiece> kept = SplitFormat(out);
  bool hour = false, minute = false, second = false;
  for (const FormatPiece& p : kept)
    if (p.kind == FormatPiece::Field) {
      hour |= p.text.at(0).toLower() == QLatin1Char('h');
      minute |= p.text.at(0) == QLatin1Char('m');
      second |= p.text.at(0) == QLatin1Char('s');
    }
  return hour && minute && second ? out : QStringLiteral("HH:mm:ss");
}

QString LongTimeFormat(const QLocale& locale) {
  // Every row of a history list asks for it: the format is made again only when the
  // locale's own one differs from the last one asked for.
  thread_local QString lastAsked, lastMade;
  const QString format = locale.timeFormat(QLocale::LongFormat);
  if (lastMade.isEmpty() || format != lastAsked) {
    lastMade = ClockFormat(format);
    lastAsked = format;
  }
  return lastMade;
}

QString ShortDateText(double time) {
  const QDateTime when = db::FromTDateTime(time);
  return when.isValid() ? QLocale::system().toString(when.date(), QLocale::ShortFormat) : QString();
}

QString LongTimeText(double time) {
  const QDateTime when = db::FromTDateTime(time);
  return when.isValid() ? QLocale::system().toString(when.time(), LongTimeFormat(QLocale::system()))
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
