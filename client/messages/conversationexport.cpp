/*
 * Turns a stored conversation into UTF-16LE bytes with CR LF line ends and writes them as a whole.
 * Asking for the file goes through a replaceable hook set by SetExportFileQuestion; when no hook
 * is set, Qt's save dialog asks. ExportFilePath and DesktopFolder prepare the target path and the
 * starting folder.
 */
#include "client/messages/conversationexport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "client/messages/historylines.h"
#include "client/messages/messagebody.h"
#include "platform/richedit/richedit.h"
#include "platform/win/atomicfile.h"

namespace conversationexport {

// Holds the hook in a function-local static; an empty function means the real dialog is used.
ExportFileQuestion& Question() {
  static ExportFileQuestion ask;
  return ask;
}

// Every line break of a text (bodies end their paragraphs in CR alone; other writers may use
// LF or CR LF) as CR LF, so that every viewer breaks the lines where the writer did.
QString WithCrLf(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r')) {
      // CR followed by LF counts as one break, so "a\r\nb" and "a\rb" both give "a\r\nb", and a
      // lone "a\nb" does too.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      out += QStringLiteral("\r\n");
    } else if (c == QLatin1Char('\n')) {
      out += QStringLiteral("\r\n");
    } else if (c == QChar(richedit::kObjectChar)) {
      out += QLatin1Char(' ');
    } else {
      out += c;
    }
  }
  return out;
}

// Writes each UTF-16 code unit low byte first to match the FF FE mark; a surrogate pair goes out
// as its two units.
void AppendUtf16(QByteArray& out, const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    out.append(char(u & 0xFF));
    out.append(char(u >> 8));
  }
}

}  // namespace conversationexport

QString ExportFilePath(const QString& chosen) {
  // Only the last path component's suffix is checked. "log.TXT" stays as it is, "log.text" becomes
  // "log.text.txt", and "notes.txt/a" becomes "notes.txt/a.txt".
  const QString name = QFileInfo(chosen).fileName();
  if (QFileInfo(name).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
    return chosen;
  return chosen + QStringLiteral(".txt");
}

QString ExportTimeText(double time) {
  return ShortDateText(time) + QLatin1Char(' ') + LongTimeText(time);
}

QByteArray ConversationFileBytes(const std::vector<StoredMessage>& rows, const QString& ownName,
                                 const QString& peerName,
                                 const std::function<QString(double)>& timeText) {
  using namespace conversationexport;
  const QString crLf = QStringLiteral("\r\n");
  // The byte-order mark comes first, even when rows is empty.
  QByteArray out("\xFF\xFE", 2);
  for (const StoredMessage& m : rows) {
    AppendUtf16(out, QLatin1Char('(') + timeText(m.time) + QStringLiteral(") ") +
                         (m.sent ? ownName : peerName) + crLf);
    AppendUtf16(out, WithCrLf(MessageBody::Read(m.body).text) + crLf);
  }
  return out;
}

ExportResult ExportConversation(std::int32_t contact, const QString& path, const QString& ownName,
                                const QString& peerName) {
  const std::vector<StoredMessage> rows = ConversationRows(contact);
  // With no rows nothing is written, so an existing file at path stays untouched.
  if (rows.empty()) return ExportResult::NoRows;
  return win::WriteFileAtomically(path, ConversationFileBytes(rows, ownName, peerName))
             ? ExportResult::Written
             : ExportResult::Failed;
}

void SetExportFileQuestion(ExportFileQuestion ask) {
  conversationexport::Question() = std::move(ask);
}

std::optional<QString> AskExportFile(QWidget* owner, const QString& title, const QString& folder) {
  if (const ExportFileQuestion& ask = conversationexport::Question())
    return ask(owner, title, folder);
  QFileDialog dialog(owner, title, folder, QStringLiteral("text file(*.txt)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name without any suffix gets ".txt" before the dialog asks about replacing a file.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // A rejected dialog and an empty selection both count as a cancel; otherwise the first selected
  // file is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

QString DesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // A desktop location that does not exist gives an empty string rather than a missing folder.
  return QDir(desktop).exists() ? desktop : QString();
}
