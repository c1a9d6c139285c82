// The contact groups as a feature: the handlers of the contact frames, what the session asks
// of the groups (Role<ContactLists>), the commands of the contact list and its user interface
// on the contact bar (timer items 7 and 9), and their state (the unread queue among it) back
// to empty with the client's.
#include "client/contacts/addrequestsender.h"
#include "client/contacts/authframes.h"
#include "client/contacts/contactbarcontrols.h"
#include "client/contacts/contactcommandset.h"
#include "client/contacts/contactframes.h"
#include "client/contacts/contactloader.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contacts.h"
#include "client/contacts/contactstore.h"
#include "client/contacts/messagequeue.h"
#include "client/seam/features.h"
#include "client/store/userrecord.h"

namespace {

struct ContactFeature {
  ContactModel model;
  ContactStore store;
  ContactMoves moves{model, store};
  ContactFrames frames{model, store, moves};
  AuthFrames auth{model, moves};
  ContactLoader loader{model, store};
  AddRequestSender requests{model};
  ContactCommandSet commands{model, requests};
  ContactBarControls controls{model, store, commands};
};

ContactFeature& Feature() {
  static ContactFeature feature;
  return feature;
}

const FeatureInstaller kContacts("contacts", [](FeatureHost& host) {
  ContactFeature& f = Feature();
  f.frames.Install(host.frames);
  f.auth.Install(host.frames);
  host.SetRole<ContactLists>(&f.loader);
  host.SetRole<AddRequests>(&f.requests);
  host.SetRole<ContactCommands>(&f.commands);
  host.SetRole<ContactSelection>(&f.commands);
  host.SetRole<ContactBarUi>(&f.controls);
  host.timers.Add(7, [](QObject*) { Feature().controls.Flasher().RxTimerEvent7Timer(); });
  host.timers.Add(9, [](QObject*) { Feature().controls.Events().RxTimerEvent9Timer(); });
  host.AddReset([] {
    ContactFeature& f = Feature();
    f.model.Reset();
    UnreadMessages().Clear();
    ReceivedProfile() = UserRecord::Blank();
    f.commands.SetCurrent({});
    f.commands.SetClickedContact(0);
    f.controls.Reset();
  });
});

}  // namespace

ContactModel& Contacts() {
  return Feature().model;
}

ContactMoves& ContactMover() {
  return Feature().moves;
}
