/*
 * Builds the single broadcast window: a read-only rich editor in the button-face colour, a close
 * button and a right-click copy menu. ShowBroadcast clears the editor, stamps the arrival time and
 * inflates the stream with BroadcastBody. When that succeeds, it sets the body's face and size on
 * both the default and the selection format, then colours and renders the text with its emoticons.
 * The editor's viewport is filtered so that a mouse release there can open the menu.
 */
#include "client/social/broadcastwindow.h"

#include <QMouseEvent>

#include "client/messages/styledtext.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/social/systemmessagedata.h"
#include "client/ui/menuimages.h"
#include "client/ui/menupainter.h"
#include "platform/richedit/richedit.h"
#include "platform/win/codepage.h"
#include "platform/win/syscolor.h"

QPointer<TTntForm27> TntForm27;

TTntForm27::TTntForm27() : ServerNoticeForm(QStringLiteral("TntForm27"), 300) {
  setWindowTitle(QString::fromUtf8("系统消息"));
  Editor = vcl::named(new richedit::RichEdit(this), "Editor", "TRichEdit98");
  Editor->setGeometry(6, 82, kWidth - 12, 178);
  Editor->SetMaxLength(kMaxChars);
  Editor->setReadOnly(true);
  QPalette face = Editor->palette();
  face.setColor(QPalette::Base, win::sysColor(win::COLOR_BTNFACE));
  Editor->setPalette(face);
  OpenLinksSafely(*Editor);
  // The editor's own context menu is turned off, so a right click shows only the copy menu, opened
  // on release through the viewport filter.
  Editor->setContextMenuPolicy(Qt::NoContextMenu);
  Editor->viewport()->installEventFilter(this);
  TntButton3 =
      vcl::named(new QPushButton(QString::fromUtf8("关闭"), this), "TntButton3", "TElPopupButton");
  TntButton3->setGeometry(kWidth - 86, 268, 78, 23);
  connect(TntButton3, &QPushButton::clicked, this, [this] { TntButton3Click(); });

  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  N2 = vcl::named(TntPopupMenu1->addAction(QString::fromUtf8("复制")), "N2", "TTntMenuItem");
  // The menu shows the main menu's pictures while there is a main window.
  if (MainWindowObject()) SetMenuImages(TntPopupMenu1, &MainMenuImages());
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
}

void TTntForm27::ShowBroadcast(double time, const QByteArray& stream) {
  Editor->Clear();
  ShowArrival(time);
  const std::optional<MessageBody> body = BroadcastBody(stream);
  if (!body) {
    DebugLog(QStringLiteral("broadcast of %1 stream bytes does not inflate to a message body; "
                            "shown without its text")
                 .arg(stream.size()));
    // The window still shows, with the arrival time over the cleared editor.
    show();
    return;
  }
  // The selection format is set as well as the default, so text inserted at the cursor takes the
  // broadcast's face and size.
  richedit::CharFormat d = Editor->DefaultFormat();
  d.face = win::CodePage::decode(body->face);
  d.points = body->shownSize();
  Editor->SetDefaultFormat(d);
  richedit::CharFormat s = Editor->SelectionFormat();
  s.face = d.face;
  s.points = d.points;
  Editor->SetSelectionFormat(s);
  // The colour goes on before the text is rendered, so the rendered text takes it from the default
  // and from the insertion point.
  LMDColorComboBox1Change(body->style);
  RenderStyledText(body->text, *Editor, QByteArrayView(body->emoticons), true);
  show();
}

void TTntForm27::LMDColorComboBox1Change(int code) {
  const QColor colour = BroadcastColour(static_cast<std::uint8_t>(code));
  // The cursor is saved because selectAll moves it. Restoring it afterwards keeps the user's
  // selection.
  const QTextCursor before = Editor->textCursor();
  Editor->selectAll();
  Editor->SetSelectionColour(colour);
  Editor->SetDefaultColour(colour);
  Editor->setTextCursor(before);
  // The restored insertion point takes the colour too.
  Editor->SetSelectionColour(colour);
}

void TTntForm27::EditorMouseUp(Qt::MouseButton button, const QPoint& globalPos) {
  if (button == Qt::RightButton) TntPopupMenu1->popup(globalPos);
}

void TTntForm27::N2Click() {
  Editor->copy();
}

void TTntForm27::TntButton3Click() {
  hide();
}

bool TTntForm27::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Editor->viewport() && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    EditorMouseUp(m->button(), m->globalPosition().toPoint());
  }
  return ServerNoticeForm::eventFilter(watched, e);
}
