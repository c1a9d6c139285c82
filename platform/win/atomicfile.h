#pragma once
// Replacing a file so that readers see either the old or the new content, never a mix:
// the bytes go to a temporary file in the same folder, are flushed to disk and then renamed
// over the target. Any failure leaves the old file untouched and is reported.
#include <QByteArray>
#include <QString>
#include <optional>

namespace win {

// Writes `data` to `path`. `mode` sets the new file's permissions; without it an existing
// file keeps its permissions and a new one gets 0666 less the umask. The mode is set on the
// temporary file with fchmod; the process umask is only read, never changed, so files that
// other threads create meanwhile keep theirs. Returns false (and leaves no temporary file
// behind) when any step fails.
bool WriteFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<unsigned> mode = std::nullopt);

}  // namespace win
