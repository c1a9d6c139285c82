// The main menu TntPopupMenu1 (under the menu button and on the tray icon), its commands, the
// two web buttons, the message button and the status button.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "client/callwindow/callwindow.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/menuwindows.h"
#include "client/roles/messagewindows.h"
#include "client/roles/searchresults.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/store/websites.h"
#include "client/ui/menuimages.h"
#include "client/ui/menupainter.h"
#include "client/ui/notices.h"
#include "client/ui/textfitter.h"
#include "client/ui/urlopener.h"
#include "platform/vcl/trayicon.h"

namespace mainmenu_cpp {

// One menu entry: the TTntForm1 member that receives the created action, its object name, its
// UTF-8 caption, its image index (-1 for none) and its click handler, which is null for
// separators.
struct ItemSpec {
  QAction* TTntForm1::*item;
  const char* name;
  const char* caption;
  int image;
  void (TTntForm1::*click)();
};

// Adds an action with the UTF-8 caption and registers it by name with class TTntMenuItem; a
// caption of "-" marks a separator, which is kept disabled so it cannot be triggered.
QAction* MakeItem(QMenu* menu, const char* name, const char* caption, int image) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  vcl::named(a, name, "TTntMenuItem");
  if (QByteArrayView(caption) == "-") a->setEnabled(false);  // a separator
  SetImageIndex(a, image);
  return a;
}

// The submenu is owned by the window and its object name gets "Menu" appended (Language1 becomes
// Language1Menu), while its menu action takes the bare name, so the two never share a name.
QMenu* MakeSubMenu(TTntForm1* w, QMenu* parent, const char* name, const char* caption, int image) {
  auto* sub = new QMenu(QString::fromUtf8(caption), w);
  sub->setObjectName(QLatin1String(name) + QLatin1String("Menu"));
  parent->addMenu(sub);
  vcl::named(sub->menuAction(), name, "TTntMenuItem");
  SetImageIndex(sub->menuAction(), image);
  return sub;
}

// Items are appended in list order; each action is stored into its member through the member
// pointer, and triggered is connected only when a handler is given.
void AddItems(TTntForm1* w, QMenu* menu, std::initializer_list<ItemSpec> items) {
  for (const ItemSpec& s : items) {
    w->*s.item = MakeItem(menu, s.name, s.caption, s.image);
    if (s.click) QObject::connect(w->*s.item, &QAction::triggered, w, s.click);
  }
}

}  // namespace mainmenu_cpp

// Painters, text fitting and images are installed before any item is added; the items then go in
// display order: the Language submenu, the upgrade, user and settings items, the colour schemes,
// audio and video, Help, and Exit.
void TTntForm1::BuildMainMenu() {
  using namespace mainmenu_cpp;
  DrawLanguageImages(ImageList8);
  InstallProgramMenuPainter();
  InstallTextFitter();
  // The painter asks for the background through the callback, so it gets whatever MenuBackground
  // returns at that time rather than an image taken here.
  FirstLevelPainter =
      std::make_unique<MainMenuFirstLevel>([this]() -> const QImage* { return &MenuBackground(); });
  theme::SetMenuPainter(TntPopupMenu1, FirstLevelPainter.get());
  SetMenuImages(TntPopupMenu1, &ImageList4);

  QMenu* const m = TntPopupMenu1;
  Language1 = MakeSubMenu(this, m, "Language1", "Language", 14);
  // Only the Language submenu uses ImageList8, which DrawLanguageImages filled above; the main
  // menu and its other submenus index ImageList4.
  SetMenuImages(Language1, &ImageList8);
  AddItems(this, Language1,
           {
               {&TTntForm1::ChineseSimplified1, "ChineseSimplified1", "Chinese Simplified", 0,
                &TTntForm1::ChineseSimplified1Click},
               {&TTntForm1::ChineseTraditional1, "ChineseTraditional1", "Chinese Traditional", 4,
                &TTntForm1::ChineseTraditional1Click},
               {&TTntForm1::English1, "English1", "English", 1, &TTntForm1::English1Click},
               {&TTntForm1::Korean1, "Korean1", "Korean", 2, &TTntForm1::Korean1Click},
               {&TTntForm1::Japanese1, "Japanese1", "Japanese", 3, &TTntForm1::Japanese1Click},
           });

  AddItems(this, m,
           {
               {&TTntForm1::N45, "N45", "-", -1, nullptr},
               {&TTntForm1::N46, "N46", "在线升级", 13, &TTntForm1::N46Click},
               {&TTntForm1::N3, "N3", "-", -1, nullptr},
               {&TTntForm1::N4, "N4", "更改用户", 4, &TTntForm1::N4Click},
               {&TTntForm1::N5, "N5", "注册向导", 18, &TTntForm1::N5Click},
               {&TTntForm1::N6, "N6", "-", -1, nullptr},
               {&TTntForm1::N7, "N7", "个人设定", 0, &TTntForm1::N7Click},
               {&TTntForm1::N8, "N8", "系统参数", 6, &TTntForm1::N8Click},
               {&TTntForm1::N13, "N13", "设置皮肤", 19, &TTntForm1::N13Click},
               {&TTntForm1::N52, "N52", "取消皮肤", 23, &TTntForm1::N52Click},
           });
  Color1 = MakeSubMenu(this, m, "Color1", "色彩方案", 2);
  SetMenuImages(Color1, &ImageList4);
  // Skins fills the colour-scheme submenu and sends each clicked item back through Color1Click.
  Skins.Attach(Color1, this, [this](QAction* item) { Color1Click(item); });

  AddItems(this, m,
           {
               {&TTntForm1::N51, "N51", "音频视频向导", 15, &TTntForm1::N51Click},
               {&TTntForm1::N37, "N37", "视频音频窗口", 7, &TTntForm1::N37Click},
               {&TTntForm1::N9, "N9", "-", -1, nullptr},
           });
  N10 = MakeSubMenu(this, m, "N10", "帮助", 3);
  SetMenuImages(N10, &ImageList4);
  AddItems(this, N10,
           {
               {&TTntForm1::N47, "N47", "版本历史", 3, &TTntForm1::N47Click},
               {&TTntForm1::N48, "N48", "常见问题", 3, &TTntForm1::N48Click},
               {&TTntForm1::N49, "N49", "使用帮助", 3, &TTntForm1::N49Click},
               {&TTntForm1::N50, "N50", "关于", 3, &TTntForm1::N50Click},
           });
  AddItems(this, m,
           {
               {&TTntForm1::N11, "N11", "-", -1, nullptr},
               {&TTntForm1::N12, "N12", "退出", 5, &TTntForm1::N12Click},
           });
  // The tray icon pops up this same menu, so both places share every item and its handlers.
  CoolTrayIcon1->setPopupMenu(TntPopupMenu1);

  // QvSpeedButton3 gets no clicked connection here; its menu opens through QvSpeedButton3MouseUp
  // instead.
  connect(SpeedButton1, &QToolButton::clicked, this, &TTntForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TTntForm1::SpeedButton2Click);
  connect(QvSpeedButton2, &QToolButton::clicked, this, &TTntForm1::QvSpeedButton2Click);
  connect(QvSpeedButton1, &QToolButton::clicked, this, &TTntForm1::QvSpeedButton1Click);
}

// Disabling first keeps a second click from starting another check while one runs.
void TTntForm1::N46Click() {
  N46->setEnabled(false);
  // Without the upgrade feature nothing downloads, and nothing would enable the item again.
  if (!Role<UpgradeCheck>::Get().StartUpgradeCheck()) N46->setEnabled(true);
}

void TTntForm1::N7Click() {
  if (Session.state.load() != SessionLoggedIn) {
    ShowNoticeLine(95);
    return;
  }
  Role<ProfileEditorWindow>::Get().ShowProfileEditor();
}

void TTntForm1::N8Click() {
  if (!Session.accountLoaded.load()) {
    ShowNoticeLine(94);
    return;
  }
  Role<SettingsWindow>::Get().ShowSettings();
}

void TTntForm1::N13Click() {
  // The dialog starts at the skin file recorded in the theme settings, or at BlueChrome.msstyles
  // in the program folder when none is recorded; cancelling leaves the current skin as it is.
  const QString current = ProgramFolder() + QStringLiteral("/BlueChrome.msstyles");
  const ThemeSettings t = ReadThemeSettings(true, false);
  const QString shown = t.file.isEmpty() ? current : ProgramFile(t.file);
  const std::optional<QString> chosen = AskSkinFile(this, MessageLine(96), shown);
  if (!chosen) return;
  Skins.Choose(*chosen);
}

void TTntForm1::N52Click() {
  Skins.Remove();
}

void TTntForm1::Color1Click(QAction* sender) {
  Skins.ColorClicked(sender);
}

void TTntForm1::BuildColorSchemeMenu(const QStringList& names, int index) {
  Skins.BuildColorSchemeMenu(names, index);
}

void TTntForm1::N51Click() {
  Role<DeviceWizardMenuItem>::Get().ShowDeviceWizard();
}

void TTntForm1::N37Click() {
  // The audio and video window may not exist yet; when it does, it is restored from minimized or
  // maximized, raised and activated.
  if (!TntForm25) return;
  TntForm25->showNormal();
  TntForm25->raise();
  TntForm25->activateWindow();
}

// The help pages are paths that ProductPage places under the product site.
void TTntForm1::N47Click() {
  OpenUrl(ProductPage("/history.htm"));
}
void TTntForm1::N48Click() {
  OpenUrl(ProductPage("/faq.htm"));
}
void TTntForm1::N49Click() {
  OpenUrl(ProductPage("/manual.htm"));
}
void TTntForm1::N50Click() {
  Role<AboutWindow>::Get().ShowAbout();
}
void TTntForm1::N12Click() {
  close();
}
void TTntForm1::SpeedButton2Click() {
  OpenUrl(ProductPage("/"));
}
// The chat button opens ChatPage, which is separate from the product pages the home button opens.
void TTntForm1::SpeedButton1Click() {
  OpenUrl(ChatPage());
}
void TTntForm1::QvSpeedButton1Click() {
  Role<SearchResults>::Get().FindUsers();
}

void TTntForm1::QvSpeedButton2Click() {
  Role<MessageWindows>::Get().OpenMessageCentre();
}

// Only a left-button release opens the status menu, whose top-left corner is placed at the
// button's top-left corner in screen coordinates.
void TTntForm1::QvSpeedButton3MouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  TntPopupMenu2->popup(QvSpeedButton3->mapToGlobal(QPoint(0, 0)));
}
