#include "client/ui/growtotext.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "client/ui/textfitter.h"

namespace growtotext {

// Watches the buttons of one row (or one button) and lays them out again on each change that
// can change what a text needs.
class Watcher : public QObject {
 public:
  Watcher(const QList<QAbstractButton*>& row, bool inLayout, int freeFrom = -1, int freeTo = -1)
      : QObject(row.first()), inLayout_(inLayout), freeFrom_(freeFrom), freeTo_(freeTo) {
    for (QAbstractButton* b : row) {
      buttons_.append(b);
      places_.push_back(b->geometry());
      b->installEventFilter(this);
    }
    Relayout();
  }

  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::LanguageChange:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::Polish:
      case QEvent::Show:
        Relayout();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Relayout() {
    if (busy_) return;
    busy_ = true;
    if (inLayout_)
      GrowOne();
    else
      ShareRow();
    busy_ = false;
  }

  void GrowOne() {
    QAbstractButton* b = buttons_.first();
    if (!b) return;
    const int need = WidthForText(b);
    b->setFixedWidth(std::max(places_.front().width(), need));
  }

  void ShareRow() {
    const int n = static_cast<int>(places_.size());
    std::vector<int> need(n), width(n);
    int spare = 0;  // what the buttons that need less than their width could give
    int wanted = 0;
    for (int i = 0; i < n; ++i) {
      if (!buttons_[i]) return;
      need[i] = std::max(WidthForText(buttons_[i]), 0);
      width[i] = places_[i].width();
      if (need[i] > width[i])
        wanted += need[i] - width[i];
      else
        spare += width[i] - need[i];
    }
    // Each that needs more gets it: from the free room before the row first, then from that
    // after it, then from what the others can give, in proportion.
    const int before = freeFrom_ >= 0 ? std::max(places_.front().left() - freeFrom_, 0) : 0;
    const int after = freeTo_ >= 0 ? std::max(freeTo_ - places_.back().right(), 0) : 0;
    const int fromFree = std::min(wanted, before);
    const int fromAfter = std::min(wanted - fromFree, after);
    const int fromSpare = std::min(wanted - fromFree - fromAfter, spare);
    const int given = fromFree + fromAfter + fromSpare;
    int takenSoFar = 0, givenSoFar = 0, seenSpare = 0, seenWanted = 0;
    for (int i = 0; i < n; ++i) {
      if (need[i] > width[i]) {
        seenWanted += need[i] - width[i];
        const int upTo = wanted ? given * seenWanted / wanted : 0;
        width[i] += upTo - givenSoFar;
        givenSoFar = upTo;
      } else if (spare > 0) {
        seenSpare += width[i] - need[i];
        const int upTo = fromSpare * seenSpare / spare;
        width[i] -= upTo - takenSoFar;
        takenSoFar = upTo;
      }
    }
    int x = places_.front().left() - fromFree;
    for (int i = 0; i < n; ++i) {
      const QRect& place = places_[i];
      buttons_[i]->setGeometry(x, place.top(), width[i], place.height());
      const int gap = i + 1 < n ? places_[i + 1].left() - place.right() - 1 : 0;
      x += width[i] + gap;
    }
  }

  QList<QPointer<QAbstractButton>> buttons_;
  std::vector<QRect> places_;  // as the window made them
  bool inLayout_;
  int freeFrom_;  // where the free room before a row begins; -1: none
  int freeTo_;    // where the free room after it ends; -1: none
  bool busy_ = false;
};

}  // namespace growtotext

void GrowWithText(QAbstractButton* button) {
  if (button) new growtotext::Watcher({button}, true);
}

void ShareRowByText(const QList<QAbstractButton*>& row, int freeFrom, int freeTo) {
  if (!row.isEmpty()) new growtotext::Watcher(row, false, freeFrom, freeTo);
}
