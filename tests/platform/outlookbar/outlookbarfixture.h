#pragma once
// Shared set-up of the contact bar tests: a bar without bevels (so that header rectangles
// start at 0), shown on the offscreen platform, with the pointer parked far from it so that
// nothing is hot unless a test says where the pointer is.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "platform/outlookbar/barcursor.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"

namespace outlookbarfixture {

inline const QPoint kFarAway(-10000, -10000);

class BarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBarCursorSource([this] { return cursor; });
    bar = std::make_unique<TmxOutlookBar>();
    bar->SetBevelOuter(vcl::bvNone);
  }
  void TearDown() override {
    bar.reset();
    SetBarCursorSource(nullptr);
  }

  // `count` headers named H0, H1, ... in a bar of `size`, shown; header 0 is open.
  std::vector<TmxOutlookBarHeader*> MakeHeaders(int count, QSize size) {
    std::vector<TmxOutlookBarHeader*> hs;
    for (int i = 0; i < count; ++i) {
      auto* h = new TmxOutlookBarHeader(bar.get());
      h->SetCaption(QStringLiteral("H%1").arg(i));
      hs.push_back(h);
    }
    bar->resize(size);
    bar->show();
    return hs;
  }

  // `n` buttons captioned "b0", "b1", ... in `h`.
  static std::vector<TOutlookButton*> MakeButtons(TmxOutlookBarHeader* h, int n) {
    std::vector<TOutlookButton*> bs;
    for (int i = 0; i < n; ++i) bs.push_back(h->CreateButton(QStringLiteral("b%1").arg(i)));
    return bs;
  }

  // The ButtonIndex values of the buttons `h` shows, top to bottom.
  static std::vector<int> Shown(TmxOutlookBarHeader* h) {
    std::vector<std::pair<int, int>> byTop;
    for (TOutlookButton* b : h->Buttons())
      if (!b->isHidden()) byTop.emplace_back(b->y(), b->GetButtonIndex());
    std::sort(byTop.begin(), byTop.end());
    std::vector<int> out;
    for (auto& p : byTop) out.push_back(p.second);
    return out;
  }

  // Puts the pointer at `local` of `w`.
  void PointAt(QWidget* w, QPoint local) { cursor = w->mapToGlobal(local); }

  QPoint cursor = kFarAway;
  std::unique_ptr<TmxOutlookBar> bar;
};

inline std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace outlookbarfixture
