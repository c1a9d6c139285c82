#include "client/callwindow/localvideomenu.h"

#include <QMenu>

#include "client/callwindow/callpictures.h"
#include "client/l10n/translateform.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/ui/menupainter.h"
#include "client/video/videomenu.h"
#include "platform/vcl/form.h"

namespace localvideomenu_cpp {

void item(QMenu* menu, const char* name, const char* caption, void (VideoMenu::*click)()) {
  QAction* a = vcl::named(menu->addAction(QString::fromUtf8(caption)), name, "TTntMenuItem");
  QObject::connect(a, &QAction::triggered, [click] { (Role<VideoMenu>::Get().*click)(); });
}

}  // namespace localvideomenu_cpp

QMenu* LocalVideoMenu() {
  // The menu belongs to the main window, so that it lives as long as the window's run.
  auto* owner = qobject_cast<QWidget*>(MainWindowObject());
  if (!owner) return nullptr;
  if (auto* m = owner->findChild<QMenu*>(QStringLiteral("PopupMenu1"), Qt::FindDirectChildrenOnly))
    return m;
  auto* menu = vcl::named(new QMenu(owner), "PopupMenu1", "TPopupMenu");
  localvideomenu_cpp::item(menu, "N1", "切换全屏方式", &VideoMenu::N1Click);
  localvideomenu_cpp::item(menu, "N2", "视频设置", &VideoMenu::N2Click);
  localvideomenu_cpp::item(menu, "N39", "开启视频", &VideoMenu::N39Click);
  localvideomenu_cpp::item(menu, "N40", "关闭视频", &VideoMenu::N40Click);
  SetMenuImages(menu, &callpictures::MenuImages());
  const std::pair<const char*, int> pictures[] = {{"N1", callpictures::kFullScreen},
                                                  {"N2", callpictures::kVideoSettings},
                                                  {"N39", callpictures::kVideoOn},
                                                  {"N40", callpictures::kVideoOff}};
  for (const auto& [name, index] : pictures)
    if (QAction* a = menu->findChild<QAction*>(QLatin1String(name))) SetImageIndex(a, index);
  // Made after the language load that translated its window: its items take their texts now,
  // and every later load finds them among the window's components.
  TranslateForm(menu, nullptr, QStringLiteral("TntForm1"));
  return menu;
}
