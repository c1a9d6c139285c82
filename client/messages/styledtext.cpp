/*
 * Turns a send window's editor and choices into a MessageBody, and shows stored bodies in
 * rich-text controls. BuildMessageBody reads the editor's text and object values. ApplyMessageBody
 * formats a view, then hands the text and emoticon bytes to RenderStyledText, which inserts the
 * text segment by segment and calls InsertEmoticon at each object mark. InsertEmoticon draws
 * EmoticonBitmap and passes the picture through InsertBitmap. OpenLinksSafely tags each editor
 * with a property so that its link handler is connected only once.
 */
#include "client/messages/styledtext.h"

#include <QPainter>
#include <QTextCursor>

#include "client/messages/colourcode.h"
#include "client/messages/emoticonset.h"
#include "client/messages/imagedataobject.h"
#include "client/ui/urlopener.h"
#include "platform/richedit/richedit.h"
#include "platform/win/codepage.h"
#include "platform/win/syscolor.h"

std::optional<MessageBody> BuildMessageBody(const richedit::RichEdit& editor,
                                            const SendChoices& choices) {
  MessageBody b;
  b.face = win::CodePage::encodeTruncated(choices.face, MessageBody::kMaxFaceBytes);
  // The face ends at its first NUL byte; any bytes after it are dropped.
  if (const qsizetype nul = b.face.indexOf('\0'); nul >= 0) b.face.truncate(nul);
  // Size text that is not a number gives 0, and " 12 " gives 12.
  b.size = static_cast<std::uint8_t>(choices.sizeText.trimmed().toInt());
  b.style = MessageBody::Style(ColourCode(choices.colour), choices.bold, choices.italic,
                               choices.underline);
  b.text = editor.Text();
  // Each editor object adds exactly one byte, the low byte of its value, in the editor's order.
  for (int value : editor.ObjectValues()) b.emoticons.append(static_cast<char>(value & 0xFF));
  // The whole finished body is measured, so an over-long message yields nothing instead of a cut
  // body.
  if (b.Length() > MessageBody::kMaxSentBytes) return std::nullopt;
  return b;
}

void ApplyMessageBody(richedit::RichEdit& view, const MessageBody& body, bool grey) {
  view.Clear();
  richedit::CharFormat f = view.SelectionFormat();
  f.face = win::CodePage::decode(body.face);
  f.points = body.shownSize();
  f.bold = body.bold();
  f.italic = body.italic();
  f.underline = body.underline();
  view.SetSelectionFormat(f);
  // The default format gets the same face, size and style as the selection, so text added past the
  // inserted text looks the same.
  richedit::CharFormat d = view.DefaultFormat();
  d.face = f.face;
  d.points = f.points;
  d.bold = f.bold;
  d.italic = f.italic;
  d.underline = f.underline;
  view.SetDefaultFormat(d);
  // The colour over the whole text, the selection put back afterwards.
  const QColor colour = ColourOfCode(body.colourCode());
  const QTextCursor before = view.textCursor();
  view.selectAll();
  view.SetSelectionColour(colour);
  view.SetDefaultColour(colour);
  view.setTextCursor(before);
  // The restored insertion point types in the colour too.
  view.SetSelectionColour(colour);
  RenderStyledText(body.text, view, QByteArrayView(body.emoticons), grey);
}

void RenderStyledText(const QString& text, richedit::RichEdit& control, QByteArrayView emoticons,
                      bool grey) {
  const QChar mark(richedit::kObjectChar);
  qsizetype at = 0;
  qsizetype nextEmoticon = 0;
  for (;;) {
    // Each object mark ends a segment. For example, "hi", a mark, then "yo" with one emoticon byte
    // inserts "hi", emoticon 0, then "yo".
    qsizetype end = text.indexOf(mark, at);
    const bool byMark = end >= 0;
    if (!byMark) end = text.size();
    const QString segment = text.mid(at, end - at);
    const int max = control.MaxLength();
    if (max > 0 && control.HasText()) {
      // For example, with a maximum of 100, 90 characters held and a 9-character segment before a
      // mark, 90+9+1 reaches 100, so nothing more is inserted. An empty control is never checked.
      const qsizetype reach = control.TextLength() + segment.size() + (byMark ? 1 : 0);
      if (reach >= max) return;
    }
    control.InsertText(segment);
    if (!byMark) return;
    if (nextEmoticon < emoticons.size())
      InsertEmoticon(control, static_cast<std::uint8_t>(emoticons[nextEmoticon]), grey);
    // The index advances even when a mark has no byte, so later marks keep their own bytes.
    ++nextEmoticon;
    at = end + 1;
  }
}

QImage EmoticonBitmap(int index, bool grey) {
  QImage bitmap(EmoticonSet::kSide, EmoticonSet::kSide, QImage::Format_RGB32);
  bitmap.fill(grey ? win::sysColor(win::COLOR_BTNFACE) : QColor(Qt::white));
  QPainter p(&bitmap);
  Emoticons().Draw(p, QPoint(0, 0), index);
  return bitmap;
}

void InsertEmoticon(richedit::RichEdit& control, int index, bool grey) {
  InsertBitmap(control, EmoticonBitmap(index, grey), index);
}

bool InsertBitmap(richedit::RichEdit& ole, const QImage& bitmap, int index) {
  CImageDataObject* object =
      CImageDataObject::Create()->QueryInterface(CImageDataObject::Interface::DataObject);
  object->SetData(CImageDataObject::FORMATETC{},
                  CImageDataObject::STGMEDIUM{CImageDataObject::TYMED_GDI, bitmap});
  CImageDataObject::STGMEDIUM copy;
  const bool got = object->GetData(&copy);
  // The picture is used only from the copied medium, so the object can be released before
  // insertion.
  object->Release();
  return got && ole.InsertObject(copy.bitmap, index);
}

void OpenLinksSafely(richedit::RichEdit& editor) {
  editor.SetLinkDetection(true);
  // Once per editor, however often it is asked.
  static const char* const kConnected = "tolbrinSafeLinks";
  // The property marks editors already connected, so repeated calls add no second handler.
  if (editor.property(kConnected).toBool()) return;
  editor.setProperty(kConnected, true);
  QObject::connect(&editor, &richedit::RichEdit::linkClicked, &editor,
                   [](const QString& link) { OpenLink(link); });
}
