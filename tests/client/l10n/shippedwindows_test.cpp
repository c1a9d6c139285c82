// The shipped language files against the windows they translate: every key of every section
// of the three files is looked up on the window of its section, as the language menu's switch
// and each window's creation apply it. A key names a window's caption, a component's caption
// or a component's hint; the component must exist and show the key's text. The few keys whose
// component is of a class that is not translated (its texts are set by the program, or its
// hint is its own) are listed below with why; a listed key that would be applied after all
// fails too, so the list cannot grow stale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/devicewizard.h"
#include "client/callwindow/localvideomenu.h"
#include "client/chat/messagemanager.h"
#include "client/chat/sendwindow.h"
#include "client/chat/viewwindow.h"
#include "client/files/fileexistsform.h"
#include "client/files/fileprogresswindow.h"
#include "client/l10n/languagefile.h"
#include "client/l10n/translateform.h"
#include "client/mainwindow/mainwindow.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profileviewer.h"
#include "client/profiles/registrationwindow.h"
#include "client/remote/remoteviewer.h"
#include "client/search/resultswindow.h"
#include "client/search/searchwindow.h"
#include "client/seam/features.h"
#include "client/service/aboutwindow.h"
#include "client/service/settingswindow.h"
#include "client/service/upgradewindow.h"
#include "client/session/loginwindow.h"
#include "client/social/authanswerwindow.h"
#include "client/social/authrequestwindow.h"
#include "client/social/broadcastwindow.h"
#include "client/social/elsewherewindow.h"
#include "client/social/historywindow.h"
#include "client/social/incomingrequestwindow.h"
#include "client/social/usernoticewindow.h"
#include "client/ui/debuglogwindow.h"
#include "languagefixture.h"

namespace shippedwindows_test {

const char* const kLanguages[] = {"Chinese", "ChineseT", "English"};

QMap<QString, QString> Shipped(const char* language) {
  auto lines = language::ReadLines(
      QStringLiteral(TOLBRIN_SOURCE_DIR "/data/language/") + language + ".ini", 1252);
  return lines ? language::ParseIni(*lines) : QMap<QString, QString>();
}

// Keys (by their beginning) whose components are of classes the translator leaves alone.
const struct {
  const char* keys;
  const char* why;
} kNotApplied[] = {
    {"TntForm10.Panel", "the wizard's pages are the class library's panels (TPanel)"},
    {"TntForm25.TntSpeedButton", "speed buttons (TTntSpeedButton) keep their hints"},
    {"TntForm25.TntStaticText", "the figures (TTntStaticText) keep their hints"},
    {"TntForm32.Button", "the class library's buttons (TButton)"},
};

bool Listed(const QString& key) {
  for (const auto& n : kNotApplied)
    if (key.startsWith(QLatin1String(n.keys))) return true;
  return false;
}

// How the program makes each window: its constructor and, where the code that opens it
// translates it, that translation. The windows of the start-up (debug log, login, custom
// search, call window) are translated by the first language load instead.
struct Window {
  const char* design;
  std::function<vcl::TTntForm*()> make;
  bool translatedAtCreation;
};

template <class F>
vcl::TTntForm* Opened(F* w, bool perContact = false) {
  TranslateNewForm(w, perContact ? w->designName() : QString());
  return w;
}

std::vector<Window> Windows() {
  return {
      {"TntForm3", [] { return new TTntForm3; }, false},
      {"TntForm11", [] { return new TTntForm11; }, false},
      {"TntForm23", [] { return new TTntForm23; }, false},
      {"TntForm25", [] { return new TTntForm25; }, false},
      {"TntForm19", [] { return new TTntForm19; }, true},
      {"TntForm28", [] { return new TTntForm28; }, true},
      {"TntForm34", [] { return new TTntForm34; }, true},
      {"TntForm36", [] { return new TTntForm36; }, true},
      {"TntForm35", [] { return new TTntForm35; }, true},
      {"TntForm29", [] { return new FileProgressWindow(FileProgressWindow::Send); }, true},
      {"TntForm30", [] { return new FileProgressWindow(FileProgressWindow::Receive); }, true},
      {"TntForm32", [] { return new TTntForm32; }, true},
      {"TntForm14", [] { return Opened(new TTntForm14, true); }, true},
      {"TntForm16", [] { return Opened(new TTntForm16, true); }, true},
      {"TntForm20", [] { return new TTntForm20; }, true},
      {"TntForm6", [] { return Opened(new TTntForm6, true); }, true},
      {"TntForm8", [] { return Opened(new TTntForm8, true); }, true},
      {"TntForm12", [] { return Opened(new TTntForm12, true); }, true},
      {"TntForm18", [] { return Opened(new TTntForm18, true); }, true},
      {"TntForm27", [] { return Opened(new TTntForm27); }, true},
      {"TntForm33", [] { return Opened(new TTntForm33); }, true},
      {"TntForm21", [] { return Opened(new TTntForm21); }, true},
      {"TntForm9", [] { return new TTntForm9; }, true},
      // Its pages are made when first shown, and translated then.
      {"TntForm10",
       [] {
         auto* w = new TTntForm10(85);
         w->MakePages();
         return w;
       },
       true},
      {"TntForm13", [] { return new TTntForm13(85); }, true},
      {"TntForm17", [] { return new TTntForm17(10002, 85); }, true},
  };
}

class ShippedWindows : public LanguageFixture {
 protected:
  void SetUp() override {
    ResetClientState();
    LanguageFixture::SetUp();
    SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
    main = new TTntForm1;
    main->LMDTimerPool1->setMyEnabled(false);
  }
  void TearDown() override {
    Close();
    delete main.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LanguageFixture::TearDown();
    ResetClientState();
  }
  void Open(bool atCreationOnly) {
    for (const Window& w : Windows())
      if (!atCreationOnly || w.translatedAtCreation) open[w.design] = w.make();
    open["TntForm1"] = main.data();
    // The main window's menu of the local video is made when the call window first asks.
    LocalVideoMenu();
  }
  void Close() {
    for (auto& [design, w] : open)
      if (w != main.data()) delete w.data();
    open.clear();
    delete main->findChild<QMenu*>(QStringLiteral("PopupMenu1"), Qt::FindDirectChildrenOnly);
  }

  // What of `table` the open windows do not show.
  QStringList Unshown(const QMap<QString, QString>& table, const char* language) {
    QStringList faults;
    for (auto it = table.begin(); it != table.end(); ++it) {
      const QString& key = it.key();
      const QStringList parts = key.split(u'.');
      const auto found = open.find(parts[0]);
      if (found == open.end() || !found->second) continue;
      vcl::TTntForm* window = found->second;
      const auto fault = [&](const QString& what) {
        faults << QStringLiteral("%1 %2: %3").arg(QLatin1String(language), key, what);
      };
      if (parts.size() == 2 && parts[1] == QLatin1String("Caption")) {
        if (window->windowTitle() != *it) fault("the caption is \"" + window->windowTitle() + '"');
        continue;
      }
      QObject* component = nullptr;
      for (QObject* c : window->components())
        if (c->objectName() == parts[1]) component = c;
      if (!component) {
        fault(QStringLiteral("no such component"));
        continue;
      }
      const bool hint = parts.size() == 3 && parts[2] == QLatin1String("Hint");
      const QString shown = hint ? ComponentHint(component) : ComponentCaption(component);
      const QString cls = vcl::vclClassOf(component);
      const bool translated = hint ? TranslatesHint(cls) : TranslatesCaption(cls) ||
                                                               cls == QLatin1String("TTntMenuItem");
      if (Listed(key)) {
        if (translated) fault(QStringLiteral("listed as not applied, but ") + cls + " is");
        continue;
      }
      if (shown != *it) fault(cls + " shows \"" + shown + '"');
    }
    return faults;
  }

  QPointer<TTntForm1> main;
  std::map<QString, QPointer<vcl::TTntForm>> open;
};

TEST_F(ShippedWindows, EverySectionHasItsWindow) {
  Open(false);
  for (const char* language : kLanguages)
    for (const QString& key : Shipped(language).keys())
      EXPECT_TRUE(open.count(key.section(u'.', 0, 0))) << language << " " << key.toStdString();
}

TEST_F(ShippedWindows, TheLanguageSwitchShowsEveryKeyOnItsComponent) {
  Open(false);
  QStringList faults;
  for (const char* language : kLanguages) {
    // From another language, so that a key left unapplied shows.
    LoadLanguage(language == QLatin1String("English") ? "Chinese" : "English");
    LoadLanguage(language);
    faults << Unshown(Shipped(language), language);
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ShippedWindows, AWindowMadeInALanguageShowsEveryKeyOfIt) {
  QStringList faults;
  for (const char* language : kLanguages) {
    LoadLanguage(language);
    Open(true);
    faults << Unshown(Shipped(language), language);
    Close();
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

}  // namespace shippedwindows_test
