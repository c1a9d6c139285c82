#include "client/frames/framebatch.h"

#include <utility>
#include <vector>

#include "client/ui/storefailure.h"
#include "platform/db/table.h"

namespace framebatch {

struct Pending {
  QString key;
  std::function<void()> work;
};

bool active = false;
std::vector<Pending> pending;

}  // namespace framebatch

bool FrameBatch::Active() {
  return framebatch::active;
}

void FrameBatch::Once(const QString& key, std::function<void()> work) {
  if (!framebatch::active) {
    work();
    return;
  }
  for (const framebatch::Pending& p : framebatch::pending)
    if (p.key == key) return;
  framebatch::pending.push_back({key, std::move(work)});
}

void FrameBatch::WriteTogether(db::Table& t) {
  if (!framebatch::active || t.InTransaction() || !t.StartTransaction()) return;
  Once(QStringLiteral("rows of ") + t.TableName(), [&t] {
    if (t.Commit()) return;
    t.Rollback();
    ReportStoreFailure(t.TableName());
  });
}

FrameBatch::Scope::Scope() : outer_(!framebatch::active) {
  framebatch::active = true;
}

FrameBatch::Scope::~Scope() {
  if (!outer_) return;
  // The work runs outside the batch: what it asks for in turn runs at once.
  framebatch::active = false;
  std::vector<framebatch::Pending> work;
  work.swap(framebatch::pending);
  for (framebatch::Pending& p : work) p.work();
}
