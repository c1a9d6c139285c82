#pragma once
// What an installation changes outside its work folder, written down before each change:
// the folders it makes, the files it moves into place (and where the ones they replace are
// kept), the entries it writes (their earlier contents saved) and the registry values it
// sets or replaces (their earlier values, or the whole earlier key). A run that fails takes its
// changes back from the journal; a run that was killed leaves the journal in its work folder,
// and the next run takes them back from there. Removing the journal is the installation's last
// step: from then on it stands.
//
// Every note is on disk before its change is made, and a note that cannot be written stops the
// run before that change (its writer returns false, with the reason in Failure()). Undoing is
// safe to repeat: each step undone is noted as such and skipped by a later undo, and each undo
// leaves the same state when it runs twice, for the case its note could not be written.
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/win/registry.h"

class InstallJournal {
 public:
  // The journal in `workFolder` (its file "journal", the saved entries in "saved/").
  explicit InstallJournal(QString workFolder);
  bool Open();

  bool Folder(const QString& path);
  // Before `from` is renamed to `target`; `aside` (may be empty) keeps the file it replaces.
  bool Move(const QString& from, const QString& target, const QString& aside);
  // Before `file` is written.
  bool Entry(const QString& file);
  // Before the string value `name` of `key` is written.
  bool Value(win::RegRoot root, const QString& key, const QString& name);
  // Before `key` (with its sub-keys and values) is replaced as a whole.
  bool Key(win::RegRoot root, const QString& key);
  bool Commit();
  // Why the last note failed.
  const QString& Failure() const { return failure_; }

  // Takes back what the journal in `workFolder` lists, the last change first; nothing when
  // there is no journal (a run that never changed anything, or one that finished). True once
  // every change is undone: the journal is removed then, before anything else of the folder, so
  // that a run killed while it removes the folder leaves nothing to undo twice. False keeps the
  // journal for the next run, which tries again what could not be undone.
  static bool RollBack(const QString& workFolder);

 private:
  bool Append(const QStringList& fields);
  // A copy of `bytes` in "saved/", on disk before the note naming it is written.
  QString Save(const QByteArray& bytes);

  QString folder_;
  QFile file_;
  qint64 written_ = 0;
  int saved_ = 0;
  QString failure_;
};
