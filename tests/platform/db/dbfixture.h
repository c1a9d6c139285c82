#pragma once
// A session in a fresh folder with two small tables: `contact` (owner, contact, a 4-byte blob,
// unique on the pair) and `note` (owner, contact, text, numbered rows, indexed by owner and
// contact).
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/db/dberror.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/db/tablestructure.h"
#include "support/tempdir.h"

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.AddPassword(QStringLiteral("secret-1"));
    session.SetDatabaseFolder(dir.file(QStringLiteral("database")));
    db::SetErrorSink([this](const QString& t) { errors.append(t); });
    ASSERT_TRUE(db::CreateTable(session, contactDef()));
    ASSERT_TRUE(db::CreateTable(session, noteDef()));
  }
  void TearDown() override { db::SetErrorSink({}); }

  static db::TableDef contactDef() {
    db::TableDef t;
    t.name = QStringLiteral("contact");
    t.fields = {{QStringLiteral("ID"), db::FieldType::Integer, 0, true, {}},
                {QStringLiteral("peer"), db::FieldType::Integer, 0, true, {}},
                {QStringLiteral("card"), db::FieldType::Blob, 4, false, {}},
                {QStringLiteral("seen"), db::FieldType::DateTime, 0, false, {}}};
    t.indexes = {
        {QStringLiteral("checksum"), {QStringLiteral("ID"), QStringLiteral("peer")}, true}};
    t.description = QStringLiteral("c1");
    return t;
  }
  static db::TableDef noteDef() {
    db::TableDef t;
    t.name = QStringLiteral("note");
    t.fields = {{QStringLiteral("toID"), db::FieldType::Integer, 0, true, {}},
                {QStringLiteral("ID"), db::FieldType::Integer, 0, true, {}},
                {QStringLiteral("sent"), db::FieldType::Boolean, 0, false, {}},
                {QStringLiteral("body"), db::FieldType::String, 0, false, {}},
                {QStringLiteral("serialnum"), db::FieldType::AutoInc, 0, false, {}}};
    t.primaryKey = {QStringLiteral("serialnum")};
    t.indexes = {{QStringLiteral("noteCheckSum"),
                  {QStringLiteral("toID"), QStringLiteral("ID"), QStringLiteral("serialnum")},
                  true}};
    return t;
  }

  // Appends rows (owner, peer) to an open contact table.
  static void addContacts(db::Table& t, const QList<QPair<int, int>>& rows) {
    for (const auto& r : rows) {
      t.Append();
      t.FieldByName(QStringLiteral("ID")).SetAsInteger(r.first);
      t.FieldByName(QStringLiteral("peer")).SetAsInteger(r.second);
      ASSERT_TRUE(t.Post());
    }
  }
  // The peers of the view from the first row on.
  static QList<int> peers(db::Table& t, const char* field = "peer") {
    QList<int> out;
    for (t.First(); !t.Eof(); t.Next()) out.append(t.FieldByName(QLatin1String(field)).AsInteger());
    return out;
  }

  TestDir dir;
  db::Session session;
  QStringList errors;
};
