#pragma once
// The windows of one per-user class (PerContactForm), by user number: opening a number
// brings up its window, or makes one (no owner), enters it, gives it the language font, its
// number and its texts under the class's design name. A closed window leaves the map only
// when it is still the number's window there, so that the close of a window that a newer one
// replaced never removes the newer one.
//
// The maps live as long as the process; FreeAllPerContactWindows (the session's reset) frees
// the windows of every map and empties them. A language change reaches every window through
// its design name (LoadLanguage). Main thread only.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "client/l10n/language.h"
#include "client/chat/percontactform.h"

namespace percontact_detail {
// Every map, so that the reset reaches all of them; a map that goes is forgotten.
int RememberMap(std::function<void()> freeAll);
void ForgetMap(int id);
}  // namespace percontact_detail

// The windows of every map freed (from the event loop) and every map emptied.
void FreeAllPerContactWindows();

template <class T>
class PerContactWindows {
 public:
  using Make = std::function<T*()>;

  explicit PerContactWindows(Make make = [] { return new T(); })
      : make_(std::move(make)), id_(percontact_detail::RememberMap([this] { FreeAll(); })) {}
  ~PerContactWindows() {
    percontact_detail::ForgetMap(id_);
    for (auto& [n, w] : map_)
      if (w) w->onClosed = nullptr;
  }
  PerContactWindows(const PerContactWindows&) = delete;
  PerContactWindows& operator=(const PerContactWindows&) = delete;

  // The number's window, made when there is none.
  T* Open(std::int32_t number) {
    if (T* w = Find(number)) return w;
    T* w = make_();
    map_[number] = w;
    w->setFont(LanguageFont());
    w->SetContactNumber(number);
    TranslateNewForm(w, w->designName());
    MakeFreeable(w);
    w->onClosed = [this](PerContactForm* closed) { Closed(closed); };
    return w;
  }
  // The number's window; null when there is none.
  T* Find(std::int32_t number) const {
    const auto it = map_.find(number);
    return it == map_.end() || !it->second || it->second->FreeRequested() ? nullptr
                                                                          : it->second.data();
  }
  // The windows in number order.
  std::vector<T*> Windows() const {
    std::vector<T*> out;
    for (const auto& [n, w] : map_)
      if (w) out.push_back(w.data());
    return out;
  }
  int Count() const { return static_cast<int>(Windows().size()); }

  // Frees every window and empties the map.
  void FreeAll() {
    std::map<std::int32_t, QPointer<T>> windows;
    windows.swap(map_);
    for (auto& [n, w] : windows) {
      if (!w) continue;
      w->onClosed = nullptr;
      w->hide();
      w->deleteLater();
    }
  }

 private:
  void Closed(PerContactForm* window) {
    const auto it = map_.find(window->ContactNumber());
    if (it != map_.end() && it->second.data() == window) map_.erase(it);
  }

  Make make_;
  int id_;
  std::map<std::int32_t, QPointer<T>> map_;
};
