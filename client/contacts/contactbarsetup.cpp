/*
 * Sets up the bar's look and builds its three group headers from one table. Each header gets its
 * table index 0..2, auto sort, the same fonts and sizes, and the shared pop-up menu. The headers
 * come back in table order, and the index-1 header is the one left open.
 */
#include "client/contacts/contactbarsetup.h"

#include <QMenu>

#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/vcl/form.h"

namespace {

// Shared by the bar and every header, so the large and small button sizes agree throughout.
void setHeaderSizes(THeaderSettings& s) {
  s.SetLargeWidth(60);
  s.SetLargeHeight(48);
  s.SetSmallHeight(20);
}

}  // namespace

ContactBarHeaders ConfigureContactBar(TmxOutlookBar* bar, vcl::TImageList* images,
                                      QMenu* headerMenu) {
  vcl::named(bar, "mxOutlookBar1", "TmxOutlookBar");
  bar->SetBevelOuter(vcl::bvNone);
  bar->SetButtonDown(true);
  bar->SetColor(vcl::RGBColor(132, 130, 198));
  bar->SetCommonStyle(true);
  bar->SetHeaderHeight(22);
  THeaderSettings& s = bar->HeaderSettings();
  s.SetHeaderColor(vcl::clBtnFace);
  s.SetHeaderFont(
      vcl::PixelFont(QStringLiteral("Tahoma"), 12, vcl::clWindowText, vcl::GB2312_CHARSET));
  s.SetHighlightFont(
      vcl::PixelFont(QStringLiteral("Tahoma"), 12, vcl::clTeal, vcl::GB2312_CHARSET));
  setHeaderSizes(s);
  bar->SetImages(images);
  bar->setFocusPolicy(Qt::StrongFocus);

  const struct {
    const char* name;
    const char* caption;
  } groups[] = {{"Header1", "我的好友"}, {"Header2", "陌生人"}, {"Header3", "黑名单"}};
  // made[i] holds the header built from groups[i], so made[0] has index 0 and made[1] has index 1.
  TmxOutlookBarHeader* made[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto* h = vcl::named(new TmxOutlookBarHeader(bar), groups[i].name, "TmxOutlookBarHeader");
    h->SetCaption(QString::fromUtf8(groups[i].caption));
    h->SetHeaderIndex(i);
    h->SetAutoSort(true);
    h->SetColor(vcl::clBtnFace);
    THeaderSettings& hs = h->HeaderSettings();
    hs.SetHeaderColor(vcl::clBtnFace);
    hs.SetHeaderFont(vcl::PixelFont(QStringLiteral("Tahoma"), 11));
    hs.SetHighlightFont(vcl::PixelFont(QStringLiteral("Tahoma"), 11, vcl::clTeal));
    setHeaderSizes(hs);
    // A null headerMenu leaves every header without a pop-up menu.
    h->PopupMenu = headerMenu;
    made[i] = h;
  }
  // Only the index-0 header loses its outer bevel. The index-1 header becomes the open group.
  made[0]->HeaderSettings().SetBevelOuter(vcl::bvNone);
  bar->SetActiveHeader(made[1]);
  return {made[0], made[1], made[2]};
}
