// The profile viewers as a feature (Role<ContactWindows>): the contact commands open them and
// the contact frames fill them. They show the editor's pages, so they live beside the editor
// and reach the contact groups and tables from above; every viewer closes when the client's
// state goes back to a fresh start.
#include "client/contacts/contactcommands.h"
#include "client/contacts/contacts.h"
#include "client/contacts/contactstore.h"
#include "client/profiles/profilewindows.h"
#include "client/seam/features.h"
#include "client/seam/role.h"

namespace profileviewerfeature_cpp {

struct ProfileViewers {
  ContactStore store;
  ProfileWindows windows{Contacts(), store,
                         [](std::int32_t n) { Role<ContactCommands>::Get().RequestProfile(n); }};
};

ProfileViewers& Viewers() {
  static ProfileViewers viewers;
  return viewers;
}

const FeatureInstaller kProfileViewers("profileviewers", [](FeatureHost& host) {
  host.SetRole<ContactWindows>(&Viewers().windows);
  host.AddReset([] { Viewers().windows.Clear(); });
});

}  // namespace profileviewerfeature_cpp
