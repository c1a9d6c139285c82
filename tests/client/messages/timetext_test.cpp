// The times the message lists, the message view and the system messages show: the locale's
// long time format, drawn with its hour, minutes and seconds and nothing this Qt cannot draw.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>

#include "client/messages/historylines.h"

namespace timetext_test {

TEST(TimeText, EachLocaleShowsHourMinutesAndSecondsAndNothingItDidNotMean) {
  const QTime afternoon(14, 34, 5);
  const struct {
    const char* locale;
    const char* shown;
  } cases[] = {
      {"C", "14:34:05"},        {"en_US", "2:34:05 PM"},   {"en_GB", "14:34:05"},
      {"de_DE", "14:34:05"},    {"zh_CN", "14:34:05"},     {"zh_TW", "下午2:34:05"},
      {"zh_HK", "下午2:34:05"}, {"ja_JP", "14時34分05秒"}, {"ko_KR", "오후 2시 34분 5초"},
      {"es_ES", "14:34:05"},    {"zh_SG", "下午2:34:05"},
  };
  for (const auto& c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    const QString text = locale.toString(afternoon, LongTimeFormat(locale));
    EXPECT_EQ(text, QString::fromUtf8(c.shown))
        << c.locale << " from " << locale.timeFormat(QLocale::LongFormat).toStdString();
    // No Latin letter but those of the locale's own afternoon word, no bracket, no blank at
    // either end.
    for (QChar ch : text) {
      if (ch.toLatin1() >= 'A' && ch.toLatin1() <= 'z' && ch.isLetter()) {
        EXPECT_TRUE(locale.pmText().contains(ch)) << c.locale << ": " << text.toStdString();
      }
      EXPECT_FALSE(QStringLiteral("[]()（）【】").contains(ch))
          << c.locale << ": " << text.toStdString();
    }
    EXPECT_EQ(text, text.trimmed()) << c.locale;
    // The morning is told from the afternoon where the clock counts twelve hours.
    if (text.contains(locale.pmText())) {
      EXPECT_EQ(locale.toString(QTime(2, 34, 5), LongTimeFormat(locale)),
                QString(text).replace(locale.pmText(), locale.amText()))
          << c.locale;
    }
  }
}

TEST(TimeText, FormatsLoseOnlyWhatThisQtCannotDraw) {
  const struct {
    const char* format;
    const char* made;
  } cases[] = {
      {"Bh:mm:ss [t]", "APh:mm:ss"},  // a day period of its own, and a zone in brackets
      {"BH:mm:ss", "H:mm:ss"},        // a day period on a 24-hour clock says nothing
      {"Bh:mm:ss AP", "h:mm:ss AP"},  // nor one beside the morning/afternoon word
      {"APh:mm:ss [t]", "APh:mm:ss"},
      {"t HH:mm:ss", "HH:mm:ss"},
      {"H:mm:ss (t)", "H:mm:ss"},
      {"HH:mm:ss, t", "HH:mm:ss"},
      {"HH:mm:ss \u3010t\u3011", "HH:mm:ss"},
      {"h:mm:ss AP t", "h:mm:ss AP"},
      {"HH:mm:ss.zzz t", "HH:mm:ss.zzz"},
      {"HH'h'mm'min'ss's' t", "HH'h'mm'min'ss's'"},  // quoted letters are meant
      {"HH:mm:ss 'o''clock' t", "HH:mm:ss 'o''clock'"},
      {"(HH:mm:ss)", "(HH:mm:ss)"},    // brackets around something stay
      {"HH:mm:ss (t) X", "HH:mm:ss"},  // a letter this Qt does not know
      {"HH:mm t ss", "HH:mm ss"},
      {"HH:mm", "HH:mm:ss"},  // no seconds: a clock's own format
      {"t", "HH:mm:ss"},
      {"", "HH:mm:ss"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClockFormat(QString::fromUtf8(c.format)), QString::fromUtf8(c.made)) << c.format;
}

}  // namespace timetext_test
