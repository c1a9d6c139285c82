/*
 * Gives the contact-interface tests a real outlook bar with its view, model, commands and button
 * events, plus recorders for everything the commands send, ask and show. Outlets::Make builds the
 * send, ask and notice callbacks, and every copy writes into the same Outlets. SetUp wires the
 * parts in dependency order: the view is handed to the model, the request sender is built before
 * the command set that uses it, and the button events come last, with timer 9 of the hand-driven
 * pool as their menu timer. TearDown takes them down in reverse so nothing is left pointing at a
 * destroyed view.
 */
#include "contactuifixture.h"

#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/util/bytes.h"

namespace contactuifixture {

// The body is only the number, written by ByteWriter::i32, so tests can compare a recorded frame
// with an expected one.
SentFrame NumberFrame(std::uint8_t code, std::int32_t number) {
  util::ByteWriter w;
  w.i32(number);
  return {code, w.data()};
}

CommandOutlets Outlets::Make() {
  CommandOutlets o;
  // Every send is recorded and reported as successful, so no command ever sees a failed send.
  o.send = [this](std::uint8_t code, const QByteArray& body) {
    frames.push_back({code, body});
    return true;
  };
  // Each question is logged first, then answered by the `ask` callback if one is set, otherwise by
  // the fixed `answer`.
  o.ask = [this](const QString& text, const QString& title, int countdown) {
    // The text and title are filled in one call, so a '%' sequence inside the text cannot take the
    // countdown's place.
    asked << QStringLiteral("%1|%2|%3").arg(text, title).arg(countdown);
    return ask ? ask(text, title, countdown) : answer;
  };
  o.notice = [this](int line) { notices.append(line); };
  return o;
}

void FakeMessageWindows::OpenChatWindow(std::int32_t number, const QString& nickname,
                                        int portrait) {
  calls << QStringLiteral("chat %1 %2 %3").arg(number).arg(nickname).arg(portrait);
}

void FakeMessageWindows::ShowQueuedMessage(std::int32_t number) {
  calls << QStringLiteral("queued %1").arg(number);
}

void ContactBarFixture::SetUp() {
  ResetClientState();
  LoginAccount.Reset();
  LoginAccount.record.profile().setUserID(kOwn);
  QStringList lines;
  // Line i of the message table reads "line i", so any text the code under test pulls from the
  // table shows which index it used.
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i);
  MessageTable.assign(lines);
  Role<MessageWindows>::Set(&messages);
  Role<PendingMessages>::Set(&pending);
  Role<UserRecordRequests>::Set(&records);
  // The session state is set to logged in before the parts are built, for tests that depend on
  // being online.
  logIn(true);

  bar = std::make_unique<TmxOutlookBar>();
  bar->resize(120, 400);
  headers = ConfigureContactBar(bar.get(), &online);
  view = std::make_unique<ContactBarView>(
      bar.get(),
      std::array<TmxOutlookBarHeader*, 3>{headers.Header1, headers.Header2, headers.Header3},
      ContactPortraits{&online, &offline, &away});
  model.SetView(view.get());
  // Each Make call gives a new set of callbacks, but all of them record into `out`.
  requests = std::make_unique<AddRequestSender>(model, out.Make().send, out.Make().notice);
  commands = std::make_unique<ContactCommandSet>(model, *requests, out.Make());
  events = std::make_unique<ContactButtonEvents>(model, *commands);
  // Timer 9 has a 400 period and routes its ticks to the button events. The armMenu hook below
  // turns that same timer on and off.
  pool.AddTimer(9, 400, [this](QObject*) { events->RxTimerEvent9Timer(); });
  ContactButtonEvents::Hooks hooks;
  hooks.armMenu = [this](bool on) { pool.Timer(9)->SetEnabled(on); };
  hooks.popupMenu = [this](QPoint) { ++popups; };
  // The drop target is whatever the test has put in `under`, which is null until a test sets it.
  hooks.widgetAt = [this](QPoint) { return under; };
  events->Attach(view.get(), nullptr, std::move(hooks));
  bar->show();
}

void ContactBarFixture::TearDown() {
  // The events go first, and the model lets go of the view before the view and then the bar are
  // destroyed. In any other order the model or the events would keep a dangling view.
  events.reset();
  model.SetView(nullptr);
  view.reset();
  bar.reset();
  // The message table is emptied so that no test sees another test's lines.
  MessageTable.assign({});
  ResetClientState();
}

void ContactBarFixture::add(ContactGroup g, std::int32_t number, bool asksRecord) {
  Contact c = ContactModel::NumberContact(number);
  c.caption = QStringLiteral("c%1").arg(number);
  c.imageIndex = 3;
  c.asksRecord = asksRecord;
  model.Add(g, c);
  // The group is sorted after each add, so button order follows the model's sort and not the order
  // of the calls.
  model.SortContactGroup(g);
}

TOutlookButton* ContactBarFixture::button(ContactGroup g, std::int32_t number) const {
  return view->Button(g, number);
}

void ContactBarFixture::logIn(bool on) {
  Session.state.store(on ? SessionLoggedIn : SessionClosed);
}

void ContactBarFixture::tick(int n) {
  // Each step calls the pool's Timer1Timer once, so `n` is the number of timer passes.
  for (int i = 0; i < n; ++i) pool.Timer1Timer();
}

}  // namespace contactuifixture
