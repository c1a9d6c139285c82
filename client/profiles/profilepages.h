#pragma once
// The four profile pages that the profile editor (TTntForm13) and the profile viewer
// (TTntForm17) share: the same controls, limits and order ("基本资料", "联系方法",
// "详细资料", "网络安全"), editable in the editor and read only in the viewer. The controls
// keep their component names, so the two windows and the language files address them alike.
//
// Also the input rules that the registration wizard (TTntForm10) uses for its own pages:
// length limits, characters filtered on every way in (typing and paste), lists chosen with
// the mouse only.
#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class UserRecord;
namespace richedit {
class RichEdit;
}

namespace profilepages {

// Which characters an edit takes.
enum class Chars { Any, NoBlanks, Digits, Phone };

// An edit of at most `maxLength` characters that takes only `chars`.
QLineEdit* LimitedEdit(QWidget* parent, const char* name, int maxLength, Chars chars = Chars::Any);
// A list chosen with the mouse only: every key is dropped; with `deleteClears`, Delete first
// takes the choice away (nothing chosen).
QComboBox* PickList(QWidget* parent, const char* name, bool deleteClears);
// A list whose text may also be typed (country, province), at most `maxLength` characters.
QComboBox* TextList(QWidget* parent, const char* name, int maxLength, const QStringList& items);
// How many portraits the program has: the pictures of the main window's online portrait list
// (none without a main window, which lists them when it is made).
int ProgramPortraitCount();
// The portrait box: one entry per picture of the main window's online portrait list, drawn
// as that picture; chosen through the portrait picker, so the box itself is not editable.
QComboBox* PortraitBox(QWidget* parent, int portraits);
// The personal description: rich text of at most 79 characters whose web addresses are
// links that open only as web addresses (the text may be another user's).
richedit::RichEdit* DescriptionMemo(QWidget* parent, bool readOnly);
// A radio button of `group`, in a row of its own.
QRadioButton* Radio(QWidget* page, QFormLayout* form, QButtonGroup* group, const char* name,
                    const char* label);

// The six pick lists of a profile window from the current language's files; without a gender
// file, the two gender lines of the Chinese one (the male line first, as in every language).
void LoadPickLists(QWidget* window, QComboBox* gender);

// Selects `index` in the list, or nothing when the list holds no such line.
void Choose(QComboBox* list, int index);
// Checks button `value` of the group, or none when there is no such button.
void CheckOne(QButtonGroup* group, int value);
// The checked button's position, or `otherwise` when none is checked.
int Checked(const QButtonGroup* group, int otherwise);

// The countries and provinces offered. The province list is the product's own, kept as it
// ships: the eleventh entry repeats the ninth, and the last one is empty.
QStringList Countries();
QStringList Provinces();

}  // namespace profilepages

// The controls of the four shared pages. A window derives from this and builds them once.
struct ProfileControls {
  QTabWidget* TntPageControl1 = nullptr;
  QFormLayout* BasicLayout = nullptr;       // the first page's rows (the viewer adds its "ID")
  QComboBox* ComboBox1 = nullptr;           // portrait
  QToolButton* ElGraphicButton1 = nullptr;  // opens the portrait picker (editor only)
  QLineEdit* TntEdit1 = nullptr;            // nickname
  QLineEdit* TntEdit2 = nullptr;            // age
  QComboBox* TntComboBox1 = nullptr;        // sex
  QComboBox* TntComboBox2 = nullptr;        // country
  QComboBox* TntComboBox3 = nullptr;        // province
  QLineEdit* TntEdit5 = nullptr;            // city
  QLineEdit* TntEdit6 = nullptr;            // real name
  QComboBox* TntComboBox4 = nullptr;        // zodiac
  QComboBox* TntComboBox5 = nullptr;        // blood type
  QComboBox* TntComboBox6 = nullptr;        // horoscope
  QLineEdit* TntEdit15 = nullptr;           // identity card
  QLineEdit* TntEdit7 = nullptr;            // e-mail
  QLineEdit* TntEdit21 = nullptr;           // e-mail again: filled, hidden, never read
  QLineEdit* TntEdit8 = nullptr;            // address
  QLineEdit* TntEdit9 = nullptr;            // post code
  QLineEdit* TntEdit10 = nullptr;           // phone
  QLineEdit* TntEdit11 = nullptr;           // mobile
  QComboBox* TntComboBox7 = nullptr;        // mobile model
  QButtonGroup* PrivacyGroup = nullptr;
  QRadioButton* TntRadioButton1 = nullptr;  // contact data for everybody
  QRadioButton* TntRadioButton2 = nullptr;  // for friends
  QRadioButton* TntRadioButton3 = nullptr;  // for nobody
  QLineEdit* TntEdit12 = nullptr;           // school
  QComboBox* TntComboBox8 = nullptr;        // occupation
  QLineEdit* TntEdit14 = nullptr;           // home page
  QLineEdit* TntEdit19 = nullptr;           // title
  richedit::RichEdit* TntMemo1 = nullptr;   // description
  QWidget* AuthGroup = nullptr;             // the "身份验证" group
  QButtonGroup* AuthButtons = nullptr;
  QRadioButton* TntRadioButton7 = nullptr;  // anyone may add
  QRadioButton* TntRadioButton8 = nullptr;  // after a request
  QRadioButton* TntRadioButton9 = nullptr;  // nobody

  // Builds the page control and its four pages into `owner`. Read only: every edit read
  // only, lists and both choice groups disabled, the identity card and its label hidden.
  void BuildPages(QWidget* owner, bool editable, int portraits);
  // Fills every control from the record: a list value the list does not hold (127 among
  // them) chooses nothing, `sex` 1 the first gender line and anything else the second, post
  // code 0 an empty field; a choice value outside its buttons checks none.
  void ShowRecord(const UserRecord& record);
};
