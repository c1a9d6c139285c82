/*
 * The constructor clears the client's shared state, points the program folder at a fresh temporary
 * directory, then creates and opens the tables before publishing the module as Form37 and naming
 * the logged-in account, so code that reaches through those globals sees this instance. Rows are
 * then seeded directly into the message table. The destructor undoes the shared state, so a
 * fixture must outlive every view or query that reads its tables.
 */
#pragma once
// The benchmarks' database of one account (10001, "me") whose conversation with 10002 holds
// 10,000 stored messages among as many of other conversations, seeded straight into table
// `message` (storing a message keeps 99 rows a conversation).
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

#include "client/messages/messagebody.h"
#include "client/seam/features.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "platform/db/tdatetime.h"

struct ConversationFixture {
  static constexpr int kOwn = 10001;
  static constexpr int kContact = 10002;
  static constexpr int kRows = 10000;

  // Declared before `form`, so the folder is removed only after the tables are destroyed.
  QTemporaryDir dir;
  std::unique_ptr<TForm37> form;

  ConversationFixture() {
    ResetClientState();
    SetProgramFolder(dir.path());
    form = std::make_unique<TForm37>();
    form->CreateTables();
    form->OpenTables(nullptr);
    Form37 = form.get();
    LoginAccount.record.profile().setUserID(kOwn);
    LoginAccount.record.profile().setNickname(QStringLiteral("me"));
    MessageBody body;
    body.face = "Tahoma";
    body.text = QString::fromUtf16(u"a message of an ordinary length\r\uFFFC and a second line");
    body.emoticons = "\x05";
    const QByteArray bytes = body.Write();
    const double now = db::ToTDateTime(QDateTime::currentDateTime());
    // DBISAMTable4 is the `message` table seeded below.
    db::Table& m = form->DBISAMTable4;
    m.StartTransaction();
    // 20,000 rows: even `i` go to kContact, giving exactly kRows, and odd `i` go to one of 77
    // other numbers; `type` is set on every fourth row, which is half of the contact's rows.
    for (int i = 0; i < 2 * kRows; ++i) {
      m.Append();
      m.FieldByName(QStringLiteral("toID")).SetAsInteger(kOwn);
      m.FieldByName(QStringLiteral("ID")).SetAsInteger(i % 2 == 0 ? kContact : 20000 + i % 77);
      m.FieldByName(QStringLiteral("type")).SetAsBoolean(i % 4 == 0);
      // Times rise with `i`, one unit apart, from now - 20000 for i = 0 to now - 1 for the last
      // row.
      m.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(now - 2.0 * kRows + i);
      m.FieldByName(QStringLiteral("message")).SetAsBytes(bytes);
      m.Post();
    }
    m.Commit();
  }
  ~ConversationFixture() {
    ResetClientState();
    // Objects queued for deferred deletion are destroyed while Form37 still points at the module.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form37 = nullptr;
  }
};
