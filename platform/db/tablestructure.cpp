#include "platform/db/tablestructure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/session.h"
#include "platform/win/ownerfiles.h"

namespace db {
namespace {

// Name of the metadata table that holds the description; ReadStructure and CreateTable refuse it
// as a table name, so a table of that name can never be made or read.
const QString kMeta = QStringLiteral("tolbrin_meta");

// fieldFromColumn maps these names back to field types. Integer and AutoInc both become INTEGER;
// ReadStructure tells them apart by AUTOINCREMENT in the stored CREATE statement. A blob of size
// 32 is declared "BLOB(32)".
QString declType(const FieldDef& f) {
  switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
      return QStringLiteral("INTEGER");
    case FieldType::Boolean:
      return QStringLiteral("BOOLEAN");
    case FieldType::DateTime:
      return QStringLiteral("DATETIME");
    case FieldType::Float:
      return QStringLiteral("REAL");
    case FieldType::String:
      return QStringLiteral("TEXT");
    case FieldType::Blob:
      return f.size > 0 ? QStringLiteral("BLOB(%1)").arg(f.size) : QStringLiteral("BLOB");
  }
  return QStringLiteral("BLOB");
}

// A default as statement text: numbers only, so no text value ever reaches the statement.
bool defaultLiteral(const FieldDef& f, QString* out) {
  const QVariant& v = f.defaultValue;
  // No default leaves *out empty, which columnDecl reads as no DEFAULT clause.
  if (!v.isValid()) return true;
  switch (v.typeId()) {
    case QMetaType::Bool:
      *out = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
      return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
      *out = QString::number(v.toLongLong());
      return true;
    case QMetaType::Double:
      *out = QString::number(v.toDouble(), 'g', 17);
      return true;
    default:
      // Any other type, a string for instance, makes columnDecl and its callers reject the field.
      return false;
  }
}

// AutoInc gets PRIMARY KEY AUTOINCREMENT; soleIntegerKey marks the one Integer field that is the
// whole primary key, which gets an inline PRIMARY KEY. Composite keys become a table constraint in
// CreateTable instead.
bool columnDecl(const FieldDef& f, bool soleIntegerKey, QString* out) {
  if (!IsIdentifier(f.name)) return false;
  QString d = Quoted(f.name) + QLatin1Char(' ') + declType(f);
  if (f.type == FieldType::AutoInc) {
    d += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
  } else if (soleIntegerKey) {
    d += QStringLiteral(" PRIMARY KEY");
  }
  if (f.required) d += QStringLiteral(" NOT NULL");
  QString lit;
  if (!defaultLiteral(f, &lit)) return false;
  if (!lit.isEmpty()) d += QStringLiteral(" DEFAULT ") + lit;
  *out = d;
  return true;
}

// Declared types not matched below, INTEGER included, become Integer; AutoInc is restored
// afterwards by ReadStructure.
FieldDef fieldFromColumn(const QString& name, const QString& type, bool notNull,
                         const QVariant& dflt) {
  FieldDef f;
  f.name = name;
  f.required = notNull;
  const QString t = type.trimmed().toUpper();
  if (t == QLatin1String("BOOLEAN")) {
    f.type = FieldType::Boolean;
  } else if (t == QLatin1String("DATETIME")) {
    f.type = FieldType::DateTime;
  } else if (t == QLatin1String("REAL")) {
    f.type = FieldType::Float;
  } else if (t == QLatin1String("TEXT")) {
    f.type = FieldType::String;
  } else if (t.startsWith(QLatin1String("BLOB"))) {
    f.type = FieldType::Blob;
    const int open = t.indexOf(QLatin1Char('('));
    // For "BLOB(32)", open is 4, so mid(5, 8 - 4 - 2) takes "32" and size becomes 32.
    if (open > 0 && t.endsWith(QLatin1Char(')')))
      f.size = t.mid(open + 1, t.size() - open - 2).toInt();
  } else {
    f.type = FieldType::Integer;
  }
  if (dflt.isValid() && !dflt.isNull()) {
    bool ok = false;
    const qint64 i = dflt.toString().toLongLong(&ok);
    f.defaultValue = ok ? QVariant(i) : QVariant(dflt.toString().toDouble());
  }
  return f;
}

// Opens a closed table's file and reads its structure; failures are reported.
bool openFile(const Session& s, const QString& table, Connection& c, TableStructure* st) {
  if (!IsIdentifier(table)) {
    ReportError(QStringLiteral("bad table name"));
    return false;
  }
  const QString path = s.TableFile(table);
  if (!QFileInfo::exists(path)) {
    ReportError(QStringLiteral("table %1 does not exist").arg(table));
    return false;
  }
  if (!s.FileKeys().open(c, path, false, s.BusyTimeoutMs()) || !ReadStructure(c, table, st)) {
    ReportError(QStringLiteral("table %1: %2").arg(table, c.error()));
    return false;
  }
  return true;
}

// IF NOT EXISTS lets this run on a new file and on a file that lacks the metadata table. INSERT OR
// REPLACE on the name key overwrites an earlier description, and the description is bound, so it
// never becomes statement text.
bool writeDescription(Connection& c, const QString& description) {
  if (!c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY, value TEXT)")
                  .arg(Quoted(kMeta))))
    return false;
  Statement s(c, QStringLiteral("INSERT OR REPLACE INTO %1 (name, value) VALUES "
                                "('description', ?)")
                     .arg(Quoted(kMeta)));
  s.bind(1, description);
  s.next();
  return s.ok() && !s.failed();
}

}  // namespace

bool ReadStructure(Connection& c, const QString& table, TableStructure* out) {
  *out = TableStructure();
  if (!IsIdentifier(table) || table == kMeta) {
    c.setError(ErrorKind::Misuse, QStringLiteral("bad table name"));
    return false;
  }
  QString createSql;
  {
    Statement s(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                  "name = ? COLLATE NOCASE"));
    s.bind(1, table);
    // No row without a statement failure means the file lacks this table, so the error is Damaged.
    if (!s.next()) {
      if (!s.failed())
        c.setError(ErrorKind::Damaged, QStringLiteral("the file holds no table %1").arg(table));
      return false;
    }
    createSql = s.columnText(0);
  }
  QList<QPair<int, QString>> pk;
  QString pkType;
  {
    Statement s(c, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    while (s.next()) {
      const QString name = s.columnText(1);
      const QString type = s.columnText(2);
      if (!IsIdentifier(name)) {
        c.setError(ErrorKind::Damaged, QStringLiteral("table %1 has a bad field name").arg(table));
        return false;
      }
      out->fields.append(fieldFromColumn(name, type, s.columnInt(3) != 0, s.column(4)));
      // Column 5 is the column's 1-based place in the primary key, 0 outside it. Sorting gives key
      // order: (2,"b") and (1,"a") yield the key a, b.
      if (const int k = int(s.columnInt(5)); k > 0) {
        pk.append({k, name});
        pkType = type;
      }
    }
    if (s.failed()) return false;
  }
  std::sort(pk.begin(), pk.end());
  for (const auto& p : pk) out->primaryKey.append(p.second);
  // Only a single INTEGER key column is recorded as rowidField. AUTOINCREMENT anywhere in the
  // create statement marks that field AutoInc.
  if (pk.size() == 1 && pkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
    for (int i = 0; i < out->fields.size(); ++i)
      if (out->fields[i].name.compare(pk[0].second, Qt::CaseInsensitive) == 0) {
        out->rowidField = i;
        if (createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
          out->fields[i].type = FieldType::AutoInc;
      }
  }
  {
    Statement s(c, QStringLiteral("PRAGMA index_list(%1)").arg(Quoted(table)));
    while (s.next()) {
      IndexDef ix;
      ix.name = s.columnText(1);
      ix.unique = s.columnInt(2) != 0;
      // Names starting with sqlite_ are indexes the engine makes for constraints, so only named
      // indexes reach IndexDefs.
      if (ix.name.startsWith(QLatin1String("sqlite_")) || !IsIdentifier(ix.name)) continue;
      out->indexes.append(ix);
    }
    if (s.failed()) return false;
  }
  for (IndexDef& ix : out->indexes) {
    // Column 2 of index_info is the column name, listed in the index's order.
    Statement s(c, QStringLiteral("PRAGMA index_info(%1)").arg(Quoted(ix.name)));
    while (s.next()) ix.fields.append(s.columnText(2));
    if (s.failed()) return false;
  }
  {
    Statement s(
        c, QStringLiteral("SELECT value FROM %1 WHERE name = 'description'").arg(Quoted(kMeta)));
    // A file without the metadata table simply has no description.
    if (s.ok() && s.next()) out->description = s.columnText(0);
  }
  return true;
}

bool CreateTable(const Session& session, const TableDef& def) {
  // Checked before any file exists; an existing file is refused below, so its rows are never
  // overwritten.
  if (!IsIdentifier(def.name) || def.name == kMeta || def.fields.isEmpty()) {
    ReportError(QStringLiteral("cannot create a table named %1").arg(def.name));
    return false;
  }
  const QString path = session.TableFile(def.name);
  if (QFileInfo::exists(path)) {
    ReportError(QStringLiteral("table %1 exists already; it is left as it is").arg(def.name));
    return false;
  }
  QStringList cols;
  const bool soleIntegerKey = def.primaryKey.size() == 1;
  for (const FieldDef& f : def.fields) {
    // Key names compare case-insensitively, so a key listed as "id" matches a field "ID".
    const bool isKey = soleIntegerKey && f.type == FieldType::Integer &&
                       f.name.compare(def.primaryKey[0], Qt::CaseInsensitive) == 0;
    QString d;
    if (!columnDecl(f, isKey, &d)) {
      ReportError(QStringLiteral("table %1: bad field %2").arg(def.name, f.name));
      return false;
    }
    cols.append(d);
  }
  if (def.primaryKey.size() > 1) {
    QStringList k;
    for (const QString& n : def.primaryKey) k.append(Quoted(n));
    cols.append(QStringLiteral("PRIMARY KEY (%1)").arg(k.join(QLatin1String(", "))));
  }
  QStringList statements{
      QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(def.name), cols.join(QLatin1String(", ")))};
  for (const IndexDef& ix : def.indexes) {
    QStringList k;
    for (const QString& n : ix.fields) {
      // A bad index or field name returns false before the owner folder or the file is made.
      if (!IsIdentifier(n)) return false;
      k.append(Quoted(n));
    }
    if (!IsIdentifier(ix.name)) return false;
    statements.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), Quoted(ix.name),
                               Quoted(def.name), k.join(QLatin1String(", "))));
  }
  // Creates the database folder before the first file is opened inside it.
  win::MakeOwnerFolder(session.DatabaseFolder());
  Connection c;
  SessionKey& keys = session.FileKeys();
  // The schema and description go in one transaction, so a failure leaves only files this call
  // made, and those are removed below.
  bool ok = keys.open(c, path, true, session.BusyTimeoutMs()) && c.begin();
  for (const QString& s : statements) ok = ok && c.exec(s);
  ok = ok && writeDescription(c, def.description) && c.commit();
  c.close();
  if (!ok) {
    ReportError(QStringLiteral("cannot create table %1: %2").arg(def.name, c.error()));
    QFile::remove(path);  // ours alone: it did not exist before
    // The rollback journal beside the file is removed too.
    QFile::remove(path + QStringLiteral("-journal"));
    return false;
  }
  // The first file a session makes gets its salt from SQLCipher; the others share it.
  keys.adopt(path, session.BusyTimeoutMs());
  return true;
}

bool ReadTableDescription(const Session& session, const QString& table, QString* description) {
  Connection c;
  TableStructure st;
  if (!openFile(session, table, c, &st)) return false;
  *description = st.description;
  return true;
}

// Existing names are compared case-insensitively. AutoInc cannot be added, and a required field
// needs a default, which the existing rows take.
bool RestructureTable(const Session& session, const QString& table,
                      const QList<FieldDef>& addFields, const QString& description) {
  Connection c;
  TableStructure st;
  if (!openFile(session, table, c, &st)) return false;
  QStringList statements;
  for (const FieldDef& f : addFields) {
    for (const FieldDef& have : st.fields)
      if (have.name.compare(f.name, Qt::CaseInsensitive) == 0) {
        ReportError(QStringLiteral("table %1 has a field %2 already").arg(table, f.name));
        return false;
      }
    QString d;
    if (f.type == FieldType::AutoInc || !columnDecl(f, false, &d) ||
        (f.required && !f.defaultValue.isValid())) {
      ReportError(QStringLiteral("table %1: cannot add field %2").arg(table, f.name));
      return false;
    }
    statements.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quoted(table), d));
  }
  // Every ALTER and the description share one transaction; on failure the rollback leaves the file
  // as it was.
  bool ok = c.begin();
  for (const QString& s : statements) ok = ok && c.exec(s);
  ok = ok && writeDescription(c, description) && c.commit();
  if (!ok) {
    ReportError(QStringLiteral("cannot restructure table %1: %2").arg(table, c.error()));
    c.rollback();
  }
  return ok;
}

// REINDEX rebuilds every index of the file. The integrity check must then answer exactly "ok", and
// any other text is reported with the table name.
bool RepairTable(const Session& session, const QString& table) {
  Connection c;
  TableStructure st;
  if (!openFile(session, table, c, &st)) return false;
  if (!c.exec(QStringLiteral("REINDEX"))) {
    ReportError(QStringLiteral("cannot rebuild the indexes of %1: %2").arg(table, c.error()));
    return false;
  }
  const QString check = c.integrityCheck();
  if (check != QLatin1String("ok")) {
    ReportError(QStringLiteral("table %1 is still damaged after its repair: %2").arg(table, check));
    return false;
  }
  return true;
}

}  // namespace db
