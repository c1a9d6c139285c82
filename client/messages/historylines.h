#pragma once
// The entries of a history list (MSG_LINE): one stored message with its text, its emoticon
// bytes and the lines the list draws for it, a heading first, then one line per paragraph.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

struct StoredMessage;

struct MSG_LINE {
  std::int32_t serialnum = 0;  // the row's; kept by the send window only (it can delete)
  QString text;                // U+000D between paragraphs, U+FFFC per emoticon
  QByteArray emoticons;        // one byte per U+FFFC, as far as the body has them
  QStringList lines;           // heading, then the paragraphs
};

// The date in the system's short date format, a blank and the time in its long time format;
// the time is left out when it is midnight exactly. Empty for a value that is no date.
QString HistoryTimeText(double time);
// The system's short date and long time formats of a TDateTime, as the message view shows them.
QString ShortDateText(double time);
QString LongTimeText(double time);
// A time format made one this Qt draws as it was meant: its hour, minutes and seconds, with
// the morning/afternoon word where it counts twelve hours (a day period this Qt does not know
// becomes that word), without the time zone and the pattern letters this Qt does not know (it
// would print them as they stand), and without the brackets, blanks and separators that held
// them. A format without hour, minutes or seconds gives "HH:mm:ss".
QString ClockFormat(const QString& format);
// The locale's long time format so made.
QString LongTimeFormat(const QLocale& locale);

// Who wrote a row: the own nickname for an own one, else the caption of the contact's button
// (friends, black list, strangers in this order), else the contact's number.
QString HistorySenderName(bool sent, std::int32_t contact);

// The text cut at every U+000D, each U+FFFC shown as a blank; empty pieces are kept.
QStringList DisplayLines(const QString& text);

// The entry of a stored row of the conversation with `contact`; the body is read within its
// length, however it is shaped.
MSG_LINE MakeHistoryLine(const StoredMessage& row, std::int32_t contact, bool keepSerial);
