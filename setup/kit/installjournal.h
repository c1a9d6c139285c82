#pragma once
// What an installation changes outside its work folder, written down before each change:
// the folders it makes, the files it moves into place (and where the ones they replace are
// kept), the entries it writes (their earlier contents saved) and the registry values it
// sets or replaces (their earlier values, or the whole earlier key). A run that fails takes its changes back from the journal; a
// run that was killed leaves the journal in its work folder, and the next run takes them back
// from there. Removing the journal is the installation's last step: from then on it stands.
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/win/registry.h"

class InstallJournal {
 public:
  // The journal in `workFolder` (its file "journal", the saved entries in "saved/").
  explicit InstallJournal(QString workFolder);
  bool Open();

  void Folder(const QString& path);
  // Before `from` is renamed to `target`; `aside` (may be empty) keeps the file it replaces.
  void Move(const QString& from, const QString& target, const QString& aside);
  // Before `file` is written.
  void Entry(const QString& file);
  // Before the string value `name` of `key` is written.
  void Value(win::RegRoot root, const QString& key, const QString& name);
  // Before `key` (with its sub-keys and values) is replaced as a whole.
  void Key(win::RegRoot root, const QString& key);
  bool Commit();

  // Takes back what the journal in `workFolder` lists, the last change first; nothing when
  // there is no journal (a run that never changed anything, or one that finished).
  static void RollBack(const QString& workFolder);

 private:
  bool Append(const QStringList& fields);

  QString folder_;
  QFile file_;
  int saved_ = 0;
};
