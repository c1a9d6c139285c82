#pragma once
// A private work folder (mode 0700) that holds a lock for as long as the run that made it
// lives. A run that is killed cannot remove its folder; the next run finds it by its name,
// sees that nobody holds its lock any more, and removes it.
#include <QString>
#include <functional>
#include <memory>

class WorkFolder {
 public:
  // A new folder `parent`/`prefix`XXXXXX; null when it cannot be made.
  static std::unique_ptr<WorkFolder> Make(const QString& parent, const QString& prefix);
  // Removes the folders `parent`/`prefix`* of this user that no live run holds, each after
  // `before` (when given) saw it and agreed (false keeps the folder for a later run); how many
  // went.
  static int RemoveAbandoned(const QString& parent, const QString& prefix,
                             const std::function<bool(const QString& folder)>& before = {});

  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const QString& Path() const { return path_; }
  // The folder stays when this object goes (it is removed by a later run or by the caller).
  void Keep() { keep_ = true; }

 private:
  WorkFolder(QString path, int lock) : path_(std::move(path)), lock_(lock) {}
  QString path_;
  int lock_ = -1;
  bool keep_ = false;
};
