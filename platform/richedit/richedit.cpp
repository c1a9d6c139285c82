/*
 * A QTextEdit whose content is text with character formats, inline objects and detected links. An
 * object is a picture carrying an int user value. PiecesOf is the single reader of the document;
 * Text, ObjectValues and the clipboard copy all build on its pieces. Every path that inserts text
 * (typing, input method, paste, InsertText) strips object marks and NULs and keeps within
 * maxLength_ through Room, so an object enters only through InsertObject. MarkLinks recolours link
 * runs and keeps the look they covered in user properties. PlainFormat removes object and link
 * properties, so text typed next to either inherits neither.
 */
#include "platform/richedit/richedit.h"

#include <QBuffer>
#include <QDataStream>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <climits>

#include "platform/richedit/fontfaces.h"

namespace richedit {

namespace richedit_detail {

// Where an object keeps its user value, and where a link keeps the look it covered.
constexpr int kObjectValue = QTextFormat::UserProperty + 1;
// Set only when the run had a foreground of its own; when it is absent, unmarking clears the
// foreground back to the palette colour.
constexpr int kLinkSavedColour = QTextFormat::UserProperty + 2;
constexpr int kLinkSavedUnderline = QTextFormat::UserProperty + 3;
// Tells runs this class marked as links apart from any other anchor in the document.
constexpr int kLinkMark = QTextFormat::UserProperty + 4;
const QColor kLinkColour(0, 0, 255);

// An image format without kObjectValue is not an object. PiecesOf drops its mark in the text
// branch, so such an image vanishes from every reading.
bool IsObject(const QTextCharFormat& f) {
  return f.isImageFormat() && f.hasProperty(kObjectValue);
}

// One stretch of a range of the document: text of one format, an object, or a paragraph end.
struct Piece {
  QString text;  // the characters (U+000D for a paragraph end, U+FFFC for an object)
  bool object = false;
  // value and pictureName are filled only for an object piece.
  int value = 0;
  QString pictureName;
};

// The pieces of [from, to) of the document, in order.
QList<Piece> PiecesOf(const QTextDocument* doc, int from, int to) {
  QList<Piece> out;
  for (QTextBlock b = doc->begin(); b.isValid() && b.position() < to; b = b.next()) {
    const int blockEnd = b.position() + b.length() - 1;  // the paragraph separator
    if (blockEnd < from) continue;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int start = std::max(frag.position(), from);
      const int end = std::min(frag.position() + frag.length(), to);
      if (start >= end) continue;
      const QString text = frag.text().mid(start - frag.position(), end - start);
      const QTextCharFormat f = frag.charFormat();
      if (IsObject(f)) {
        const int value = f.property(kObjectValue).toInt();
        const QString name = f.toImageFormat().name();
        // An object fragment may hold several marks of one format; each mark becomes one piece.
        for (QChar c : text) {
          if (c != QChar(kObjectChar)) continue;
          out.append(Piece{QString(QChar(kObjectChar)), true, value, name});
        }
        continue;
      }
      QString t = text;
      // A line break inside a block reads back the same as a paragraph end.
      t.replace(QChar::LineSeparator, QChar(kParagraphEnd));
      t.remove(QChar(kObjectChar));  // never a bare object mark
      if (!t.isEmpty()) out.append(Piece{t, false, 0, QString()});
    }
    if (blockEnd >= from && blockEnd < to && b.next().isValid())
      out.append(Piece{QString(QChar(kParagraphEnd)), false, 0, QString()});
  }
  return out;
}

QString JoinText(const QList<Piece>& pieces) {
  QString out;
  for (const Piece& p : pieces) out += p.text;
  return out;
}

// The typing format without what an object or a link next to the insertion point lent it.
QTextCharFormat PlainFormat(QTextCharFormat f) {
  if (f.isImageFormat()) {
    for (int p :
         {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
          int(QTextFormat::ImageHeight), int(QTextFormat::ImageQuality), kObjectValue})
      f.clearProperty(p);
    f.setVerticalAlignment(QTextCharFormat::AlignNormal);
  }
  if (f.hasProperty(kLinkMark)) {
    f.setAnchor(false);
    f.clearProperty(QTextFormat::AnchorHref);
    if (f.hasProperty(kLinkSavedColour))
      f.setForeground(f.property(kLinkSavedColour).value<QBrush>());
    else
      f.clearForeground();
    // Without a saved underline, toBool gives false.
    f.setFontUnderline(f.property(kLinkSavedUnderline).toBool());
    for (int p : {kLinkMark, kLinkSavedColour, kLinkSavedUnderline}) f.clearProperty(p);
  }
  return f;
}

// The lookbehind keeps a match from starting just after a word character, dot, @ or slash, so a
// link is never found inside a longer word or path. Excluding U+FFFC makes a link stop at an
// object.
const QRegularExpression& LinkPattern() {
  static const QRegularExpression re(
      QStringLiteral(R"((?<![\w.@/])(?:https?://|www\.)[^\s<>"\x{FFFC}]+)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return re;
}

// A link does not end in punctuation that closes the sentence around it.
int TrimmedLinkLength(const QString& s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && QStringLiteral(".,;:!?)]}'").contains(s.at(n - 1))) --n;
  return n;
}

// Face and size change only when given, while bold, italic and underline are always overwritten.
// The colour is not part of a font; SetDefaultFormat sets it in the palette.
QFont FontOf(const CharFormat& f, const QFont& base) {
  QFont font = base;
  if (!f.face.isEmpty()) font.setFamilies({f.face});
  if (f.points > 0) font.setPointSize(f.points);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

// Weight, italic, underline and foreground are always set, so merging this format resets them.
// Face and size are set only when given.
QTextCharFormat TextFormatOf(const CharFormat& f) {
  QTextCharFormat fmt;
  if (!f.face.isEmpty()) fmt.setFontFamilies(QStringList{f.face});
  if (f.points > 0) fmt.setFontPointSize(f.points);
  fmt.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  fmt.setFontItalic(f.italic);
  fmt.setFontUnderline(f.underline);
  fmt.setForeground(f.colour);
  return fmt;
}

}  // namespace richedit_detail

using namespace richedit_detail;

// CR LF becomes one paragraph end. A lone CR, LF, U+2028 or U+2029 also becomes one. Example:
// "a\r\nb\nc" turns into five units with two paragraph ends, while object marks and NULs are
// dropped.
QString CleanInsertedText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QChar('\r')) {
      out += QChar(kParagraphEnd);
      if (i + 1 < text.size() && text.at(i + 1) == QChar('\n')) ++i;
    } else if (c == QChar('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      out += QChar(kParagraphEnd);
    } else if (c != QChar(kObjectChar) && c != QChar(0)) {
      out += c;
    }
  }
  return out;
}

// `units` counts UTF-16 code units, and a surrogate pair is never split: cutting "a" plus one
// emoji to 2 units keeps only "a".
QString CutText(const QString& text, int units) {
  if (units <= 0) return {};
  if (units >= text.size()) return text;
  if (text.at(units - 1).isHighSurrogate()) --units;
  return text.left(units);
}

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {
  RegisterFaceSubstitutions();
  setAcceptRichText(false);
  // Tracking lets mouseMoveEvent change the cursor over links while no button is held.
  viewport()->setMouseTracking(true);
}

const char* RichEdit::ObjectsMimeType() {
  return "application/x-tolbrin-rich-text";
}

// characterCount includes the document's final paragraph separator, which is not text.
int RichEdit::TextLength() const {
  return document()->characterCount() - 1;
}

int RichEdit::Room() const {
  // With no limit, half of INT_MAX leaves room to add a selection length without overflowing.
  if (maxLength_ <= 0) return INT_MAX / 2;
  return std::max(0, maxLength_ - TextLength());
}

int RichEdit::SelectedLength() const {
  const QTextCursor c = textCursor();
  return c.selectionEnd() - c.selectionStart();
}

QString RichEdit::Text() const {
  return JoinText(PiecesOf(document(), 0, TextLength()));
}

QList<int> RichEdit::ObjectValues() const {
  QList<int> out;
  for (const Piece& p : PiecesOf(document(), 0, TextLength()))
    if (p.object) out.append(p.value);
  return out;
}

// The format is set only when PlainFormat actually changed something.
void RichEdit::CleanTypingFormat() {
  const QTextCharFormat now = currentCharFormat();
  const QTextCharFormat plain = PlainFormat(now);
  if (plain != now) setCurrentCharFormat(plain);
}

// Paragraph ends become '\n', which insertText turns into new blocks. The edit block makes the
// insertion one undo step. The cursor keeps the plain format afterwards, so the next typing does
// not pick up a link's or an object's look.
void RichEdit::InsertClean(const QString& text) {
  QTextCursor c = textCursor();
  const QTextCharFormat fmt = PlainFormat(c.charFormat());
  QString t = text;
  t.replace(QChar(kParagraphEnd), QChar('\n'));
  c.beginEditBlock();
  c.insertText(t, fmt);
  c.endEditBlock();
  c.setCharFormat(fmt);
  setTextCursor(c);
}

int RichEdit::InsertText(const QString& text) {
  // A selection is replaced by the insertion, so its length counts as room.
  const QString clean =
      CutText(CleanInsertedText(text), std::min(INT_MAX / 2, Room() + SelectedLength()));
  if (clean.isEmpty()) return 0;
  InsertClean(clean);
  if (linkDetection_) MarkLinks();
  // The count is of cleaned, cut text: CR LF counts as one, and a result shorter than the cleaned
  // input means the limit cut it, as insertFromMimeData checks.
  return static_cast<int>(clean.size());
}

bool RichEdit::InsertObject(const QImage& picture, int userValue) {
  // An object takes one unit of the length limit, like a character.
  if (picture.isNull() || Room() + SelectedLength() < 1) return false;
  QTextCursor c = textCursor();
  const QTextCharFormat before = PlainFormat(c.charFormat());
  // The name comes from the image's cache key, so inserting the same image again reuses its
  // resource.
  const QString name = QStringLiteral("object:%1").arg(picture.cacheKey());
  document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
  QTextImageFormat img;
  img.setName(name);
  img.setWidth(picture.width());
  img.setHeight(picture.height());
  // The object is drawn at its pixel size, with its bottom on the line.
  img.setVerticalAlignment(QTextCharFormat::AlignBottom);
  img.setProperty(kObjectValue, userValue);
  c.insertImage(img);
  c.setCharFormat(before);
  setTextCursor(c);
  return true;
}

// The typing format survives clear(), without any link or object parts.
void RichEdit::Clear() {
  const QTextCharFormat typing = PlainFormat(currentCharFormat());
  clear();
  setCurrentCharFormat(typing);
}

// Without a selection, the merge changes only the typing format.
void RichEdit::SetSelectionFormat(const CharFormat& f) {
  mergeCurrentCharFormat(TextFormatOf(f));
}

void RichEdit::SetSelectionColour(const QColor& colour) {
  QTextCharFormat fmt;
  fmt.setForeground(colour);
  mergeCurrentCharFormat(fmt);
}

// Each property the current format leaves unset falls back to the default format. Bold means a
// weight of at least QFont::Bold.
CharFormat RichEdit::SelectionFormat() const {
  const QTextCharFormat fmt = currentCharFormat();
  const CharFormat d = DefaultFormat();
  CharFormat f;
  const QStringList families = fmt.fontFamilies().toStringList();
  f.face = families.isEmpty() ? d.face : families.first();
  f.points = fmt.fontPointSize() > 0 ? qRound(fmt.fontPointSize()) : d.points;
  f.bold = fmt.hasProperty(QTextFormat::FontWeight) ? fmt.fontWeight() >= QFont::Bold : d.bold;
  f.italic = fmt.hasProperty(QTextFormat::FontItalic) ? fmt.fontItalic() : d.italic;
  f.underline = fmt.hasProperty(QTextFormat::TextUnderlineStyle) ||
                        fmt.hasProperty(QTextFormat::FontUnderline)
                    ? fmt.fontUnderline()
                    : d.underline;
  f.colour = fmt.hasProperty(QTextFormat::ForegroundBrush) ? fmt.foreground().color() : d.colour;
  return f;
}

void RichEdit::SetDefaultFormat(const CharFormat& f) {
  document()->setDefaultFont(FontOf(f, document()->defaultFont()));
  SetDefaultColour(f.colour);
}

void RichEdit::SetDefaultColour(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::Text, colour);
  setPalette(p);
}

CharFormat RichEdit::DefaultFormat() const {
  const QFont font = document()->defaultFont();
  CharFormat f;
  f.face = font.families().value(0, font.family());
  // A font sized in pixels has pointSize -1 and reports 9 points.
  f.points = font.pointSize() > 0 ? font.pointSize() : 9;
  f.bold = font.bold();
  f.italic = font.italic();
  f.underline = font.underline();
  f.colour = palette().color(QPalette::Text);
  return f;
}

void RichEdit::SetLinkDetection(bool on) {
  // Turning detection off still runs MarkLinks, which then finds no wanted links and unmarks every
  // marked run.
  if (linkDetection_ == on) return;
  linkDetection_ = on;
  MarkLinks();
}

// Each pair is a document position and the link's text there. A fragment joins the previous pair
// when it starts where that pair ends and its href begins with the text gathered so far.
QList<QPair<int, QString>> RichEdit::Links() const {
  QList<QPair<int, QString>> out;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.charFormat().hasProperty(kLinkMark)) continue;
      // Neighbouring fragments of one link (a format change inside it) join.
      if (!out.isEmpty() && out.last().first + out.last().second.size() == frag.position() &&
          frag.charFormat().anchorHref().startsWith(out.last().second))
        out.last().second += frag.text();
      else
        out.append({frag.position(), frag.text()});
    }
  return out;
}

// marking_ keeps a nested call from running while this one edits formats. joinPreviousEditBlock
// merges these format changes into the last undo step, so undoing a typed character also undoes
// the marking it caused. Match positions within the block text map onto document positions,
// because each object is one mark in both.
void RichEdit::MarkLinks() {
  if (marking_) return;
  marking_ = true;
  QTextCursor c(document());
  c.joinPreviousEditBlock();
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    // Where the links of this paragraph are now.
    QList<QPair<int, QString>> wanted;
    if (linkDetection_) {
      auto m = LinkPattern().globalMatch(b.text());
      while (m.hasNext()) {
        const QRegularExpressionMatch match = m.next();
        const QString link = match.captured().left(TrimmedLinkLength(match.captured()));
        if (!link.isEmpty())
          wanted.append({b.position() + static_cast<int>(match.capturedStart()), link});
      }
    }
    // Runs marked before that are no (longer the same) link go back to their own look.
    QList<QPair<int, int>> unmark;
    // A marked run is kept only when it lies wholly inside a wanted link with the same href. Every
    // other marked run is unmarked before new marks are laid.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QTextCharFormat f = frag.charFormat();
      if (!f.hasProperty(kLinkMark)) continue;
      bool keep = false;
      for (const auto& [pos, link] : wanted)
        keep = keep ||
               (frag.position() >= pos && frag.position() + frag.length() <= pos + link.size() &&
                f.anchorHref() == link);
      if (!keep) unmark.append({frag.position(), frag.length()});
    }
    for (const auto& [pos, len] : unmark) {
      c.setPosition(pos);
      c.setPosition(pos + len, QTextCursor::KeepAnchor);
      c.setCharFormat(PlainFormat(c.charFormat()));
    }
    for (const auto& [pos, link] : wanted) {
      // Each character is marked on its own, so its face, size and weight stay its own while its
      // colour and underline are saved. Characters already marked with this href are skipped, so
      // each saved look is the original one, not the link colour.
      for (int i = 0; i < link.size(); ++i) {
        c.setPosition(pos + i);
        c.setPosition(pos + i + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        if (f.hasProperty(kLinkMark) && f.anchorHref() == link) continue;
        f = PlainFormat(f);
        if (f.hasProperty(QTextFormat::ForegroundBrush))
          f.setProperty(kLinkSavedColour, f.foreground());
        f.setProperty(kLinkSavedUnderline, f.fontUnderline());
        f.setProperty(kLinkMark, true);
        f.setAnchor(true);
        f.setAnchorHref(link);
        f.setForeground(kLinkColour);
        f.setFontUnderline(true);
        c.setCharFormat(f);
      }
    }
  }
  c.endEditBlock();
  marking_ = false;
}

// A read-only editor passes every key through. `adds` counts the characters a key would insert,
// Enter's '\r' included. When they would not fit in place of the selection, the whole key is
// dropped. The typing format is cleaned before Qt inserts, so the character does not continue a
// link or an object.
void RichEdit::keyPressEvent(QKeyEvent* e) {
  if (isReadOnly()) {
    QTextEdit::keyPressEvent(e);
    return;
  }
  // An object comes in only as an object, never as its mark typed.
  if (e->text().contains(QChar(kObjectChar))) {
    e->accept();
    return;
  }
  int adds = 0;
  for (QChar ch : e->text())
    if (ch.isPrint() || ch == QChar('\t') || ch == QChar('\r') || ch == QChar('\n')) ++adds;
  if (adds > 0 && maxLength_ > 0 && TextLength() - SelectedLength() + adds > maxLength_) {
    e->accept();  // the character does not fit: nothing is typed
    return;
  }
  if (adds > 0) CleanTypingFormat();
  QTextEdit::keyPressEvent(e);
  if (linkDetection_ && adds > 0) MarkLinks();
}

void RichEdit::inputMethodEvent(QInputMethodEvent* e) {
  QString commit = e->commitString();
  commit.remove(QChar(kObjectChar));
  commit.remove(QChar(0));
  // Text being replaced by the commit frees its own length.
  const int room = Room() + SelectedLength() + std::max(0, e->replacementLength());
  // The event is passed on unchanged only when no character was removed and the commit fits.
  // Otherwise a copy carries the cleaned commit, cut to the room, with the same preedit and
  // replacement range.
  if (commit == e->commitString() && (commit.size() <= room || maxLength_ <= 0)) {
    if (!commit.isEmpty()) CleanTypingFormat();
    QTextEdit::inputMethodEvent(e);
  } else {
    QInputMethodEvent cut(e->preeditString(), e->attributes());
    cut.setCommitString(CutText(commit, room), e->replacementStart(), e->replacementLength());
    CleanTypingFormat();
    QTextEdit::inputMethodEvent(&cut);
  }
  if (linkDetection_ && !commit.isEmpty()) MarkLinks();
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const {
  // Either form is accepted: the object-keeping copy or plain text.
  return source && (source->hasFormat(QString::fromLatin1(ObjectsMimeType())) || source->hasText());
}

// Two forms are made. The plain text has no objects and '\n' between paragraphs. The
// object-keeping bytes hold the joined text with its marks and paragraph ends, then one value and
// picture per object in order. Qt takes ownership of the returned object.
QMimeData* RichEdit::createMimeDataFromSelection() const {
  const QTextCursor c = textCursor();
  const QList<Piece> pieces = PiecesOf(document(), c.selectionStart(), c.selectionEnd());
  auto* mime = new QMimeData;
  QString plain = JoinText(pieces);
  plain.remove(QChar(kObjectChar));
  plain.replace(QChar(kParagraphEnd), QChar('\n'));
  mime->setText(plain);
  // The copy that keeps its objects: the text, then each object's value and picture.
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << JoinText(pieces);
  for (const Piece& p : pieces)
    if (p.object)
      out << p.value
          << document()
                 ->resource(QTextDocument::ImageResource, QUrl(p.pictureName))
                 .value<QImage>();
  mime->setData(QString::fromLatin1(ObjectsMimeType()), bytes);
  return mime;
}

// The selection is removed first. Then text up to each mark is inserted, and one value and picture
// are read for that mark. Example: for text "ab", mark, "c", it inserts "ab", then the object,
// then "c". Stopping at a cut, a stream error or a refused object leaves only what came before.
void RichEdit::insertFromMimeData(const QMimeData* source) {
  if (!source || isReadOnly()) return;
  const QString type = QString::fromLatin1(ObjectsMimeType());
  if (source->hasFormat(type)) {
    QDataStream in(source->data(type));
    QString text;
    in >> text;
    textCursor().removeSelectedText();
    qsizetype i = 0;
    while (i < text.size() && in.status() == QDataStream::Ok) {
      const qsizetype next = text.indexOf(QChar(kObjectChar), i);
      const QString segment = text.mid(i, next < 0 ? -1 : next - i);
      if (!segment.isEmpty() && InsertText(segment) < segment.size()) break;
      if (next < 0) break;
      int value = 0;
      QImage picture;
      in >> value >> picture;
      if (in.status() != QDataStream::Ok || !InsertObject(picture, value)) break;
      i = next + 1;
    }
  } else if (source->hasText()) {
    InsertText(source->text());
  }
  ensureCursorVisible();
}

QString RichEdit::AnchorAt(const QPoint& viewportPos) const {
  return anchorAt(viewportPos);
}

void RichEdit::mousePressEvent(QMouseEvent* e) {
  // Other buttons clear the pressed link, so their release emits nothing.
  pressedLink_ = e->button() == Qt::LeftButton ? AnchorAt(e->position().toPoint()) : QString();
  QTextEdit::mousePressEvent(e);
}

void RichEdit::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton || pressedLink_.isEmpty()) return;
  const QString link = AnchorAt(e->position().toPoint());
  // It counts as a click only when press and release are on the same link and no text was selected
  // by dragging between them.
  const bool clicked = link == pressedLink_ && !textCursor().hasSelection();
  pressedLink_.clear();
  if (clicked) emit linkClicked(link);
}

void RichEdit::mouseMoveEvent(QMouseEvent* e) {
  QTextEdit::mouseMoveEvent(e);
  const bool overLink = !AnchorAt(e->position().toPoint()).isEmpty();
  // Over a link the cursor is a hand; otherwise it is an arrow when read-only and a text cursor
  // when editable.
  viewport()->setCursor(overLink ? Qt::PointingHandCursor
                                 : (isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
}

}  // namespace richedit
