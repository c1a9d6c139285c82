#pragma once
// Message bodies and the rich-text controls of the message windows: a body built from a send
// window's editor and choices, a body shown in a message view, and the text with emoticons
// put into a control.
#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

#include "client/messages/messagebody.h"

namespace richedit {
class RichEdit;
}

// What the send window's lists and buttons say of the message.
struct SendChoices {
  QString face;      // the face chosen in the font list; empty when none is
  QString sizeText;  // the size list's text ("9" ... "72")
  QColor colour;     // the colour list's colour
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// The body of the editor's message: the face in the ANSI code page (at most 31 bytes, cut at
// a character boundary), the size, the style, the text and the editor's objects' values.
// Nothing when the body would be longer than a send window may write (996 bytes).
std::optional<MessageBody> BuildMessageBody(const richedit::RichEdit& editor,
                                            const SendChoices& choices);

// Shows a body in a message view: the view is cleared, the face, size and style go to the
// selection and the default format, the colour to the whole text, then the text with its
// emoticons (on the button-face background when `grey`).
void ApplyMessageBody(richedit::RichEdit& view, const MessageBody& body, bool grey = true);

// Puts `text` into `control` at its selection, each U+FFFC replaced by the picture of the next
// of `emoticons`. A mark without an emoticon byte of its own shows nothing. While the control
// already holds text, the rendering stops (keeping what it put in) once the next segment and
// the emoticon after it would reach the control's maximum length (the last segment: once it
// alone would).
void RenderStyledText(const QString& text, richedit::RichEdit& control, QByteArrayView emoticons,
                      bool grey);

// Inserts emoticon picture `index` (blank outside 0..49) at the control's selection as an
// object whose value is `index`: a 20 x 20 picture on white, or on the button face when
// `grey`.
void InsertEmoticon(richedit::RichEdit& control, int index, bool grey);
// The object layer's part of InsertEmoticon: the picture handed through a CImageDataObject
// and inserted with `index` as its value. False when nothing could be inserted.
bool InsertBitmap(richedit::RichEdit& ole, const QImage& bitmap, int index);
// The picture InsertEmoticon inserts.
QImage EmoticonBitmap(int index, bool grey);

// A message window's editor shows the web addresses of its text as links; a click opens one
// only as a web address (OpenLink), since the text comes from other users.
void OpenLinksSafely(richedit::RichEdit& editor);
