#pragma once
// The rich-text control of the message windows: styled text with embedded picture objects.
//
// * An object is a picture that carries a user value (the emoticon index); it stands in the
//   text as U+FFFC and counts as one character.
// * The text as the control hands it out (Text) separates paragraphs with U+000D alone, as
//   messages carry it; text put in may use U+000D, U+000A or both for a paragraph end.
// * A maximum length (0: none) holds on every way in: typing, input methods, paste and drop,
//   and the calls below. A paragraph end and an object count one each. What does not fit is
//   left out.
// * Pasted text is plain text (objects of another control never arrive as stray U+FFFC);
//   a copy inside the program keeps its objects.
// * With link detection on, web-address-like runs of the text are shown as links, and a click
//   on one emits linkClicked with the run's text. The receiver decides what may be opened.
// * Faces named by other machines are drawn with installed stand-ins (fontfaces.h).
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextEdit>

class QMimeData;

namespace richedit {

// The attributes a message sets on its text.
struct CharFormat {
  QString face;  // as named by the writer; drawn through its stand-ins
  int points = 9;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  QColor colour = Qt::black;
  bool operator==(const CharFormat&) const = default;
};

inline constexpr char16_t kObjectChar = 0xFFFC;
inline constexpr char16_t kParagraphEnd = 0x000D;

class RichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichEdit(QWidget* parent = nullptr);

  // 0: no limit. Lowering it below the present length removes nothing.
  void SetMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
  int MaxLength() const { return maxLength_; }
  // The length of Text().
  int TextLength() const;
  // Whether the control holds anything (its line count is not 0).
  bool HasText() const { return TextLength() > 0; }
  // Characters that may still go in (a large number without a limit).
  int Room() const;

  // The whole text: U+000D between paragraphs, U+FFFC for each object.
  QString Text() const;
  // The user values of the objects in the order they stand in the text.
  QList<int> ObjectValues() const;
  int ObjectCount() const { return static_cast<int>(ObjectValues().size()); }

  // Inserts text at the selection, replacing it, in the format for typing there. Paragraph
  // ends start new paragraphs; U+FFFC and NUL are left out. Only what fits goes in. Returns
  // the number of characters inserted.
  int InsertText(const QString& text);
  // Inserts a picture object at the selection, replacing it; false (nothing changes) when it
  // does not fit or the picture is null. The text typed after it keeps the format it had.
  bool InsertObject(const QImage& picture, int userValue);
  // Empties the control; the formats for typing stay.
  void Clear();

  // The format of the selection, and of what is typed at the insertion point.
  void SetSelectionFormat(const CharFormat& f);
  CharFormat SelectionFormat() const;
  void SetSelectionColour(const QColor& c);
  // The format of text that carries no format of its own.
  void SetDefaultFormat(const CharFormat& f);
  CharFormat DefaultFormat() const;
  void SetDefaultColour(const QColor& c);

  void SetLinkDetection(bool on);
  bool LinkDetection() const { return linkDetection_; }
  // The links shown, as (position in Text(), text).
  QList<QPair<int, QString>> Links() const;

  // The mime type of a copy that keeps its objects.
  static const char* ObjectsMimeType();

 signals:
  void linkClicked(const QString& link);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  // The length the selection frees when it is replaced.
  int SelectedLength() const;
  // The typing format without what an object next to the cursor lent it.
  void CleanTypingFormat();
  // Inserts `text` (already cut to fit and cleaned) at the selection in one undo step.
  void InsertClean(const QString& text);
  // Marks the links of the whole text (and unmarks runs that are no links any more).
  void MarkLinks();
  QString AnchorAt(const QPoint& viewportPos) const;

  int maxLength_ = 0;
  bool linkDetection_ = false;
  bool marking_ = false;
  QString pressedLink_;
};

// Text as it may go in: CR LF, CR, LF, U+2028 and U+2029 each become one U+000D; U+FFFC and
// NUL are left out (an object comes in only as an object).
QString CleanInsertedText(const QString& text);
// The first `units` code units of `text`, one fewer when the cut would leave half a pair.
QString CutText(const QString& text, int units);

}  // namespace richedit
