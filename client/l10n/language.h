#pragma once
// The language of the user interface: which one is in force, its UI texts and numbered
// message lines, and loading a language (which re-translates every window that exists).
//
// Everything here lives on the main thread. The files of language NAME are
// language/NAME.ini (UI texts), .txt (message lines) and the six pick lists .occ, .gen, .sx,
// .bld, .hor and .mt, in the program folder.
#include <QEvent>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QFont;
class QWidget;

// The name of the language last loaded ("chinese" until the first load).
extern QString CurrentLanguage;
// Font charset of the current language: 134 (GB2312) for "Chinese" and "English", 136 (Big5)
// for "ChineseT"; 0 before the first load.
extern std::uint8_t LanguageCharset;
// Whether the system could show the language's texts in window captions.
extern bool LanguageFitsCodePage;
// The UI texts: "TntForm19.Caption", "TntForm19.TntButton1", "TntForm19.N46.Hint" -> text.
// Keys match exactly (case counts).
extern QMap<QString, QString> LanguageTable;

// The numbered message lines of the current language (the main window's hidden Memo1 shows
// the same lines). A line that does not exist reads as empty text, so that a short or missing
// message file never breaks the code that shows a notice.
class TMessageTable {
 public:
  QString operator[](int n) const { return n >= 0 && n < lines_.size() ? lines_.at(n) : QString(); }
  int count() const { return static_cast<int>(lines_.size()); }
  const QStringList& lines() const { return lines_; }
  void assign(QStringList lines);

 private:
  QStringList lines_;
};
extern TMessageTable MessageTable;

// Message line n (the same as MessageTable[n]).
inline QString MessageLine(int n) {
  return MessageTable[n];
}

// The three languages offered in the menu.
inline constexpr const char* kLanguageChinese = "Chinese";
inline constexpr const char* kLanguageChineseT = "ChineseT";
inline constexpr const char* kLanguageEnglish = "English";

// Charset and caption flag of a language name, given the OEM code page; false for a name
// other than the three, which leaves both as they are.
bool LanguageCharsetFor(const QString& name, int oemCodePage, std::uint8_t& charset,
                        bool& fitsCodePage);

// Whether a name can be the base name of language files (letters, digits, "_" and "-", at
// most 64 characters): names read from the settings never reach a path otherwise.
bool IsValidLanguageName(const QString& name);

// Loads language `name` and re-translates every window that exists. When its UI-text or
// message file is missing (or the name is not valid), "English" is loaded instead; when that
// fails too, the tables stay as they were. Returns the name that was loaded, or an empty
// text when nothing could be.
//
// Windows re-translated here: the per-contact windows (TntForm6, 8, 12, 18, 14, 16, 17, all
// open ones), the main window (its caption excepted; the status button gets its line), then
// the single windows in their fixed order. Each is translated with its own components only
// (a child window is one of its own), gets its caption and the language font, and then one
// QEvent::LanguageChange, on which it does what only it knows right after its texts: labels
// and column headings from message lines, fonts of its parts.
//
// Once every window is translated, and in this order: the message manager (TntForm20), the
// system-message history (TntForm21) and the search results (TntForm9) get a
// LanguageRefreshEvent(), on which they repaint or reload what they draw from the texts
// themselves; then the pick lists are reloaded (ReloadPickLists) of the profile editor
// (TntForm13), the registration wizard (TntForm10) and every open profile viewer (TntForm17).
// Qt's own texts follow the language (client/l10n/qttranslations.h): its catalogue is in force
// before the first window is told, and Qt's windows that no program window owns get their
// QEvent::LanguageChange last.
QString LoadLanguage(const QString& name);

// The type of the event LoadLanguage sends (QObject::customEvent) to the windows that refresh
// what they draw themselves once every window carries the new language.
QEvent::Type LanguageRefreshEvent();

// Loads `name` and, only when exactly that language loaded, stores it as the start-up
// language.
void SetLanguage(const QString& name);

// The window font of the current language: "Tahoma" 9 points, with a Chinese fallback face
// for the two Chinese charsets.
QFont LanguageFont();

// What a window created after the load does in its creation handler: translates itself
// (`designName` for a per-contact window, whose several instances share one design name;
// empty for a single window), takes the caption handed back and, for a single window, the
// language font.
void TranslateNewForm(QWidget* window, const QString& designName = QString());

// Reloads one pick list from language/CurrentLanguage + `extension` (".occ", ".gen", ".sx",
// ".bld", ".hor", ".mt"), keeping the selected position; a missing file leaves it empty.
void ReloadPickList(QComboBox* list, const QString& extension);
// The six lists of a profile window by their component names TntComboBox8 (.occ),
// TntComboBox1 (.gen), TntComboBox4 (.sx), TntComboBox5 (.bld), TntComboBox6 (.hor) and
// TntComboBox7 (.mt); lists the window lacks are skipped.
void ReloadPickLists(QWidget* window);

// The language files' folder entry: ".\language\" + name + extension inside the program
// folder, resolved without regard to letter case.
QString LanguageFilePath(const QString& name, const QString& extension);
