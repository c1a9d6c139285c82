#include "platform/db/session.h"

#include <algorithm>

#include "platform/db/table.h"
#include "platform/win/ownerfiles.h"

namespace db {

Session::~Session() {
  for (Table* t : tables_) t->attachedTo_ = nullptr;
}

bool Session::BeginUse() {
  const bool begun = cleanClose_.begin(folder_);
  // After the files' stamps are taken: a change of mode is no change of content, and the
  // stamps the clean close writes are taken afresh.
  win::NarrowFolderToOwner(folder_);
  return begun;
}

void Session::NoteIntegrityChecked(const QString& file) {
  ++checks_;
  cleanClose_.noteChecked(file);
}

void Session::attachTable(Table* table) {
  if (std::find(tables_.begin(), tables_.end(), table) == tables_.end()) tables_.push_back(table);
}

void Session::detachTable(Table* table) {
  tables_.erase(std::remove(tables_.begin(), tables_.end(), table), tables_.end());
}

void Session::tableChanged(const QString& tableName, const Table* by) {
  for (Table* t : tables_)
    if (t != by && t->TableName().compare(tableName, Qt::CaseInsensitive) == 0) t->invalidate();
}

void Session::settleCommits(const QString& tableName, const Table* except) {
  for (Table* t : tables_)
    if (t != except && t->laterWorker_.joinable() &&
        t->TableName().compare(tableName, Qt::CaseInsensitive) == 0)
      t->settleOwn();
}

QString Session::TableFileIn(const QString& folder, const QString& tableName) {
  return folder + QLatin1Char('/') + tableName + QStringLiteral(".dat");
}

}  // namespace db
