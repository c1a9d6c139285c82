#pragma once
// A conversation written to a text file: two lines per message, a heading "(" date time ") "
// and the writer's name, then the text, in UTF-16LE after the byte-order mark FF FE, every
// line (also the last, and every line break inside a text) ending in CR LF.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "client/messages/storedmessages.h"

class QWidget;

// The file the user chose, with ".txt" added when the file name's own suffix is not "txt"
// (in any case); the rest of the path stays as chosen.
QString ExportFilePath(const QString& chosen);

// The heading's date and time: the system's short date, a blank, its long time.
QString ExportTimeText(double time);

// The file's bytes for the rows (oldest first): the own ones under `ownName`, the others
// under `peerName`; each emoticon mark a blank.
QByteArray ConversationFileBytes(const std::vector<StoredMessage>& rows, const QString& ownName,
                                 const QString& peerName,
                                 const std::function<QString(double)>& timeText = ExportTimeText);

enum class ExportResult { NoRows, Written, Failed };
// Writes the conversation with `contact` to `path`, replacing the file as a whole: a failed
// write leaves any old file as it was. No rows, no file.
ExportResult ExportConversation(std::int32_t contact, const QString& path, const QString& ownName,
                                const QString& peerName);

// How the export asks for the file: the dialog's owner, its title and the folder it starts
// in; nothing when the user cancels. The program shows a save dialog that asks before it
// replaces a file; tests put their answer in (nullptr goes back to the dialog).
using ExportFileQuestion = std::function<std::optional<QString>(
    QWidget* owner, const QString& title, const QString& folder)>;
void SetExportFileQuestion(ExportFileQuestion ask);
std::optional<QString> AskExportFile(QWidget* owner, const QString& title, const QString& folder);
// The user's desktop folder when there is one, else empty.
QString DesktopFolder();
