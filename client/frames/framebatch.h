#pragma once
// The frames that one turn of the reader hands over are one batch. Work that many of its
// frames would each ask for (a contact group sorted, a sound played) is asked for here and
// runs once when the batch ends, before the event loop paints again: a flood of a thousand
// messages sorts each group once and plays one sound, not a thousand.
//
// Outside a batch (a handler called directly, a command of the user) the work runs at once.
// Main thread only.
#include <QString>
#include <functional>

class QObject;

namespace db {
class Table;
}

class FrameBatch {
 public:
  // Whether a batch is under way.
  static bool Active();
  // Runs `work` when the batch ends, once for all the requests of the same `key`, in the
  // order the keys were first asked for; at once when no batch is under way.
  static void Once(const QString& key, std::function<void()> work);

  // The writes to `t` during the batch go in one transaction, committed when it ends (one
  // disk sync instead of one per row); a commit that fails is reported as a failed store.
  // The commit runs on a worker thread (db::Table::CommitLater): its disk syncs, which take
  // seconds on a busy disk, hold up no window. Outside a batch nothing changes: each write is
  // its own.
  static void WriteTogether(db::Table& t);
  // Whether the commits of an ended batch are still under way. The reader starts no new batch
  // meanwhile: its first write would have to wait for them.
  static bool Writing();
  // Runs `work` from the event loop once no commit of a batch is under way (at the next turn
  // when none is); dropped when `context` is gone by then.
  static void AfterWrites(QObject* context, std::function<void()> work);

  // Held by the reader around one batch; an inner scope joins the outer one.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool outer_;
  };
};
