#pragma once
// Errors of the database layer and the one place where they are logged.
//
// Runtime failures (a damaged file, a full disk, a duplicate key) are reported through
// ReportError and returned as false / -1 by the call that met them; mistakes of the caller
// (an unknown field, a write outside Edit/Append) throw db::Error.
#include <QString>
#include <functional>
#include <stdexcept>

namespace db {

enum class ErrorKind {
  None,
  Missing,     // the table file does not exist, or the row being edited was removed
  Damaged,     // not a database, wrong key, failed integrity check, missing table or index
  Io,          // the file cannot be opened, read or written (disk full included)
  Constraint,  // duplicate key, missing owner number, blob of the wrong size
  Busy,        // another connection holds the lock longer than the session waits
  Misuse,      // the caller used the layer the wrong way
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const QString& text)
      : std::runtime_error(text.toStdString()), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// Where database errors go. The default writes them with qWarning(); the debug log installs
// its own sink. Passing an empty function restores the default.
using ErrorSink = std::function<void(const QString& text)>;
void SetErrorSink(ErrorSink sink);
void ReportError(const QString& text);

}  // namespace db
