#pragma once
// Rewriting a table file that has a salt of its own under the session's shared salt, so that
// the key the session derived once opens it from then on.
#include <QString>

namespace db {

class Connection;
class SessionKey;

// `c` has the file `path` of table `table` open with the password, and nothing else in the
// process has it open. Its rows go through sqlcipher_export into "<path>.rekey" under the shared
// salt; the copy is opened with the derived key and compared, flushed and renamed over the file.
// An interruption at any point leaves the old file or the complete new one, and a copy left
// over from an earlier attempt is removed first. On success `c` is open on the new file with the
// derived key; otherwise the old file stays as it was, `c` stays open on it and the reason is
// in `why`.
bool RewriteUnderSharedSalt(Connection& c, SessionKey& key, const QString& path,
                            const QString& table, int busyTimeoutMs, QString* why);

}  // namespace db
