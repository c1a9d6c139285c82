#include "platform/db/session.h"

namespace db {

QString Session::TableFile(const QString& tableName) const {
  return folder_ + QLatin1Char('/') + tableName + QStringLiteral(".dat");
}

}  // namespace db
