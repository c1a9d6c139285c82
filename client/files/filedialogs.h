#pragma once
// The open and save dialogs of a transfer: Qt's own file dialog (its parts named, so that a
// driver can fill them), in the desktop folder, titled with message line 77, with the one
// filter of all files, owned by a "Form31" window made for it and freed once it returns.
// Tests put their answer in instead.
#include <QString>
#include <functional>
#include <optional>

enum class TransferDialog { Open, Save };

// Every file, with a dot in its name or without (README, Makefile, programs): "*.*" matches
// every name only where each name has an extension.
inline constexpr char kAllFilesFilter[] = "all files(*)";

// How a dialog is answered: the kind, the title, the folder and the name proposed; nothing
// when the user cancels. Empty: the dialog is shown.
using TransferFileQuestion = std::function<std::optional<QString>(
    TransferDialog kind, const QString& title, const QString& folder, const QString& name)>;
void SetTransferFileQuestion(TransferFileQuestion ask);

// Asks for the file to send or the file to save into (`name` proposed).
std::optional<QString> AskTransferFile(TransferDialog kind, const QString& name = QString());
// Ends an open dialog as cancelled (the sender withdrew, the call ended).
void EndTransferDialog();
// Whether a dialog is open.
bool TransferDialogOpen();
