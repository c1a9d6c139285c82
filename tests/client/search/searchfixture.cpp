#include "searchfixture.h"

#include <QCoreApplication>
#include <QLabel>

#include "client/frames/searchframes.h"
#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/search/resultswindow.h"
#include "client/search/searchwindow.h"
#include "client/search/usersearch.h"
#include "client/session/session.h"
#include "client/store/userrecord.h"
#include "client/ui/notices.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

void SearchFixture::SetUp() {
  ResetClientState();
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  MessageTable.assign(lines);
  TntForm23 = new TTntForm23;
  Session.state.store(SessionLoggedIn);
  UserSearch::SetSender([this](std::uint8_t code, const QByteArray& body) {
    sent.append({code, body});
    return true;
  });
  Role<AddRequests>::Set(&log);
  Role<MessageWindows>::Set(&log);
  Role<CallControl>::Set(&log);
  Role<ContactCommands>::Set(&log);
}

void SearchFixture::TearDown() {
  for (TTntForm22* n : OpenNotices()) delete n;
  UserSearch::SetSender(nullptr);
  Role<AddRequests>::Reset();
  Role<MessageWindows>::Reset();
  Role<CallControl>::Reset();
  Role<ContactCommands>::Reset();
  ResetClientState();
  delete TntForm23.data();
  Session.Reset();
  MessageTable.assign({});
  LanguageTable.clear();
  settle();
}

QByteArray SearchFixture::PageBody(const QList<FoundUser>& users) {
  util::ByteWriter w;
  for (const FoundUser& u : users) {
    UserRecord r = UserRecord::Blank();
    r.setUserID(u.number);
    r.setNickname(u.nickname);
    r.setPortrait(u.portrait);
    r.setProvince(u.province);
    r.setTitle(u.title);
    // Each entry is the flags byte, then a one-byte length, then the compressed first kRecordBytes
    // bytes of the record.
    const QByteArray stream = util::zCompress(r.bytes().left(SearchResultRow::kRecordBytes));
    w.u8(u.flags).u8(static_cast<std::uint8_t>(stream.size())).bytes(stream);
  }
  return w.take();
}

QList<FoundUser> SearchFixture::Users(int count) {
  QList<FoundUser> out;
  for (int i = 1; i <= count; ++i)
    out.append({20000 + i, QStringLiteral("user %1").arg(i), static_cast<std::uint8_t>(i)});
  return out;
}

void SearchFixture::Arrive(const QList<FoundUser>& users) {
  const QByteArray body = PageBody(users);
  const FrameView f{FrameSearch, body.constData(), static_cast<int>(body.size())};
  // An ASSERT inside this void helper returns only from Arrive; the calling test goes on but is
  // marked failed.
  ASSERT_TRUE(Features().frames.Dispatch(f));
}

QList<QByteArray> SearchFixture::sentBodies() const {
  QList<QByteArray> out;
  for (const Frame& f : sent) {
    EXPECT_EQ(f.code, FrameSearch);
    out.append(f.body);
  }
  return out;
}

QList<int> SearchFixture::noticeLines() {
  QList<int> out;
  for (TTntForm22* n : OpenNotices())
    for (int i = 0; i < 100; ++i)
      if (n->TntLabel2->text() == MessageLine(i)) out.append(i);
  return out;
}

void SearchFixture::settle() {
  QCoreApplication::sendPostedEvents();
  // sendPostedEvents alone leaves DeferredDelete events queued, so a second call sends them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
