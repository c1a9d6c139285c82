// The contact groups as a feature: the handlers of the contact frames, what the session asks
// of the groups (Role<ContactLists>), and their state back to empty with the client's.
#include "client/app/features.h"
#include "client/contacts/authframes.h"
#include "client/contacts/contactframes.h"
#include "client/contacts/contactloader.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contacts.h"
#include "client/contacts/contactstore.h"
#include "client/store/userrecord.h"

namespace {

struct ContactFeature {
  ContactModel model;
  ContactStore store;
  ContactMoves moves{model, store};
  ContactFrames frames{model, store, moves};
  AuthFrames auth{model, moves};
  ContactLoader loader{model, store};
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
  host.AddReset([] {
    Feature().model.Reset();
    ReceivedProfile() = UserRecord();
  });
});

}  // namespace

ContactModel& Contacts() {
  return Feature().model;
}

ContactMoves& ContactMover() {
  return Feature().moves;
}
