#pragma once
// Whether the table files of a folder are as the last clean close left them, so that the full
// integrity check, which reads every page, runs only where it can find something.
//
// While the tables are in use the folder holds the marker file "tables.open". A clean close
// first writes "tables.clean" (each table file's device, inode, size and change times as that
// close left it) and then removes the marker. So at the next start a file needs the check when
// the marker is still there (the run before did not close cleanly), when it differs from its
// line in "tables.clean" (something else wrote it since), or when it reported damage.
#include <QSet>
#include <QString>

namespace db {

class CleanClose {
 public:
  static constexpr char kMarker[] = "tables.open";
  static constexpr char kStamps[] = "tables.clean";

  // Reads what the last close left and puts the marker in place. False (nothing is trusted
  // then) when the folder is missing or the marker cannot be written.
  bool begin(const QString& folder);
  // Records the table files as they are now and removes the marker. A file that reported
  // damage gets no record, so that the next start checks it.
  void end();
  bool active() const { return active_; }

  // Always true while not active.
  bool needsCheck(const QString& path) const;
  void noteChecked(const QString& path);
  void noteDamage(const QString& path);

 private:
  QString folder_;
  bool active_ = false;
  QSet<QString> suspect_;  // file names
  QSet<QString> damaged_;
};

}  // namespace db
