#include "client/profiles/profilewindows.h"

#include <QTabWidget>

#include "client/contacts/contactframes.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactstore.h"
#include "client/profiles/profilepages.h"
#include "client/profiles/profileviewer.h"
#include "client/seam/debuglog.h"
#include "client/session/session.h"
#include "client/store/userrecord.h"

ProfileWindows::ProfileWindows(const ContactModel& model, ContactStore& store, Request request)
    : model_(model), store_(store), request_(std::move(request)) {}

// The viewers are windows of their own; at the program's end the application frees them.
ProfileWindows::~ProfileWindows() = default;

TTntForm17* ProfileWindows::Viewer(std::int32_t number) const {
  const auto it = viewers_.find(number);
  return it == viewers_.end() ? nullptr : it->second.data();
}

TTntForm17* ProfileWindows::Make(std::int32_t number) {
  // The program's portraits, as the editor offers them: the record's own is then the one
  // shown.
  auto* v = new TTntForm17(number, profilepages::ProgramPortraitCount());
  viewers_[number] = v;
  return v;
}

void ProfileWindows::Fill(TTntForm17* viewer, const UserRecord& record) const {
  viewer->ShowUserRecord(record, model_.Contains(ContactGroup::Friends, viewer->Number()));
}

bool ProfileWindows::LoadStored(std::int32_t number) {
  std::optional<ContactGroup> g;
  if (model_.Contains(ContactGroup::Friends, number))
    g = ContactGroup::Friends;
  else if (model_.Contains(ContactGroup::BlackList, number))
    g = ContactGroup::BlackList;
  if (!g) return false;
  const QByteArray blob = store_.RecordBlob(*g, OwnUserNumber(), number);
  if (blob.isEmpty()) return false;
  ReceivedProfile() = StoredRecord(blob);
  return true;
}

UserRecord ProfileWindows::StoredRecord(const QByteArray& blob) {
  // A stored record may be shorter than a whole one (tables of older versions): what it
  // lacks is the blank record's, never what the profile shown before left in the shared
  // record.
  QByteArray bytes = UserRecord::Blank().bytes();
  const qsizetype n = std::min(blob.size(), UserRecord::kSize);
  bytes.replace(0, n, blob.left(n));
  return *UserRecord::fromBytes(bytes);
}

void ProfileWindows::ShowContactProfile(std::int32_t number) {
  TTntForm17* v = Viewer(number);
  const bool made = v == nullptr;
  bool shownStored = false;
  if (made) {
    v = Make(number);
    if (LoadStored(number)) {
      Fill(v, ReceivedProfile());
      shownStored = true;
    }
  }
  v->TntPageControl1->setCurrentIndex(0);
  v->show();
  v->raise();
  if (made && !shownStored && request_) request_(number);
}

void ProfileWindows::ShowProfile(std::int32_t number, const UserRecord& record) {
  TTntForm17* v = Viewer(number);
  if (!v && !Expects(number)) {
    DebugLog(QStringLiteral("profile of %1 that was not asked for; not shown").arg(number));
    return;
  }
  expected_.erase(number);
  if (!v) v = Make(number);
  Fill(v, record);
  v->show();
  v->raise();
}

void ProfileWindows::Clear() {
  for (auto& [n, v] : viewers_) delete v.data();
  viewers_.clear();
  expected_.clear();
}
