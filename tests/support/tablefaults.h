#pragma once
// Table files that refuse writes, as a read-only file or a full disk would: every write on
// the table's connection fails until it is switched back.
#include <sqlcipher/sqlite3.h>

#include "platform/db/table.h"

inline void SetTableReadOnly(db::Table& t, bool readOnly) {
  sqlite3_exec(t.NativeHandle(), readOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0",
               nullptr, nullptr, nullptr);
}
