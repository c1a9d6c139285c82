#include "client/contacts/contactloader.h"

#include "client/contacts/contactmodel.h"
#include "client/contacts/contactstore.h"
#include "client/session/session.h"
#include "client/store/databasemodule.h"

namespace {

// The tables of system messages and strangers stand on the account's rows, in the order of
// their indexes, for the features that read them next.
void ShowAccountRows(std::int32_t own) {
  if (!Form37) return;
  const struct {
    db::Table* table;
    const char* index;
    const char* owner;
  } tables[] = {{&Form37->DBISAMTable5, "sysMsgCheckSum", "toID"},
                {&Form37->DBISAMTable6, "checksum", "ID"}};
  for (const auto& t : tables) {
    if (!t.table->Active()) continue;
    t.table->SetIndexName(QLatin1String(t.index));
    t.table->SetFilter({{QLatin1String(t.owner), own}});
    t.table->First();
  }
}

}  // namespace

void ContactLoader::Load() {
  const std::int32_t own = OwnUserNumber();
  model_.UseAccount(own);
  if (store_.Option(own, "smallButton")) model_.View().SmallButtons();
  model_.View().OpenGroup(ContactGroup::Friends);
  model_.AutoSortOff(ContactGroup::Friends);
  model_.AutoSortOff(ContactGroup::BlackList);
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::BlackList})
    for (const ContactStore::Row& row : store_.Rows(g, own)) {
      // Rows of numbers no account can have (written before they were checked) stay out, and
      // a number stands in one group only: the friends come first.
      if (!IsUserNumber(row.contact)) continue;
      const std::optional<ContactGroup> in = model_.GroupOf(row.contact);
      if (in == ContactGroup::Strangers) {
        // A stranger of this session that the tables call a friend or black-listed.
        const int queued =
            model_.Remove(ContactGroup::Strangers, row.contact,
                          g == ContactGroup::Friends ? QueuedMessages::Keep : QueuedMessages::Drop);
        model_.Add(g, ContactModel::StoredContact(row.contact, row.record));
        if (g == ContactGroup::Friends) model_.CarryQueued(g, row.contact, queued);
        continue;
      }
      if (!in) model_.Add(g, ContactModel::StoredContact(row.contact, row.record));
    }
  ShowAccountRows(own);
  model_.SortContactGroup(ContactGroup::Friends);
  model_.SortContactGroup(ContactGroup::BlackList);
}

void ContactLoader::MarkAllOffline() {
  model_.MarkAllContactsOffline();
}

void ContactLoader::SetBarCharset(std::uint8_t charset) {
  model_.View().SetBarCharset(charset);
}

void ContactLoader::ShowIn(ContactView* view) {
  model_.SetView(view);
}

bool ContactLoader::BlackListed(std::int32_t number) {
  return model_.Contains(ContactGroup::BlackList, number);
}

bool ContactLoader::IsFriend(std::int32_t number) {
  return model_.Contains(ContactGroup::Friends, number);
}
