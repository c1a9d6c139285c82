// A selected row stays readable in every list and tree of the program, without a skin and in
// each scheme of each shipped skin: inside the row (its edges hold grid lines and the focus
// box) enough pixels differ clearly from the row's own background to be its text.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

#include "client/chat/messagemanager.h"
#include "client/frames/searchframes.h"
#include "client/seam/features.h"
#include "client/search/resultgrid.h"
#include "client/social/historywindow.h"
#include "client/store/programfolder.h"
#include "platform/theme/themeengine.h"
#include "programdata.h"
#include "support/screenshots.h"
#include "support/tempdir.h"

namespace selectedrows_test {

// Pixels of `rect` in `image` that differ clearly from the colour most of them have.
int TextPixels(const QImage& image, const QRect& rect) {
  QHash<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  int text = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    const QRgb c = it.key();
    const int diff = std::abs(qRed(c) - qRed(background)) +
                     std::abs(qGreen(c) - qGreen(background)) +
                     std::abs(qBlue(c) - qBlue(background));
    if (diff > 120) text += it.value();
  }
  return text;
}

// Row `row` of `view` selected and current, as a click leaves it, in a window that has the
// focus; how many pixels of text the insides of its cells show (their edges hold the grid
// lines and the focus box).
int SelectedRowText(QAbstractItemView* view, int row, const QString& picture) {
  view->window()->show();
  QApplication::setActiveWindow(view->window());
  const QModelIndex first = view->model()->index(row, 0);
  view->setCurrentIndex(first);
  view->selectionModel()->select(first,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view->setFocus();
  const QImage shot = view->viewport()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("TOLBRIN_SCREENSHOT_DIR"))
    shot.save(QDir(ScreenshotFolder()).filePath(picture + QStringLiteral(".png")));
  int text = 0;
  for (int column = 0; column < view->model()->columnCount(); ++column) {
    const QRect cell =
        view->visualRect(view->model()->index(row, column)).intersected(view->viewport()->rect());
    if (cell.width() > 6 && cell.height() > 6)
      text += TextPixels(shot, cell.adjusted(3, 3, -3, -3));
  }
  return text;
}

class SelectedRows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    CopyProgramData(dir, [](const QString& rel) {
      return rel.endsWith(QLatin1String(".msstyles")) || rel.startsWith(QLatin1String("skins/"));
    });
    SetProgramFolder(dir.path());
  }
  void TearDown() override {
    theme::Engine().Deactivate();
    ResetClientState();
  }

  // Every list and tree of the program that shows rows of its own, each with a row to select.
  struct View {
    const char* name;
    QAbstractItemView* view;
    int row;
  };
  std::vector<View> Views(TTntForm21& history, TTntForm20& manager, ResultGrid& grid) {
    history.TntListView1->clear();
    history.TntListView1->addTopLevelItem(new QTreeWidgetItem(
        QStringList{"10002", "2026-12-01", "12:00:00", QString::fromUtf8("请求加为好友")}));
    manager.TreeView1->insertTopLevelItem(
        0, new QTreeWidgetItem(QStringList{QString::fromUtf8("我的好友 10002")}));
    page.count = 1;
    page.rows[0].bytes[0] = 0x12;  // user 10002
    page.rows[0].bytes[1] = 0x27;
    grid.SetRowCount(2);
    grid.resize(300, 80);
    return {{"system-message history", history.TntListView1, 0},
            {"message manager tree", manager.TreeView1, 0},
            {"search results", &grid, 0}};
  }

  SearchPage page;
  TestDir dir;
};

TEST_F(SelectedRows, TheSelectedRowShowsItsTextInEverySkinAndScheme) {
  TTntForm21 history;
  TTntForm20 manager;
  ResultGrid grid(page, nullptr);
  const auto views = Views(history, manager, grid);
  QStringList faults;
  const auto check = [&](const QString& look) {
    for (const auto& [name, view, row] : views) {
      QString picture = QStringLiteral("selected-row %1 %2").arg(name, look);
      picture.remove(QStringLiteral(".msstyles")).remove(QStringLiteral("skins/"));
      picture.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
      const int text = SelectedRowText(view, row, picture);
      if (text < 12) faults << QStringLiteral("%1, %2: %3 text pixels").arg(look, name).arg(text);
    }
  };
  check(QStringLiteral("no skin"));
  for (const char* skin : {"BlueChrome.msstyles", "skins/Graphite.msstyles"}) {
    const theme::SkinHandle h = theme::Engine().LoadSkin(dir.file(skin));
    ASSERT_NE(h, 0u) << skin;
    for (const QString& scheme : theme::Engine().ColorSchemes(h)) {
      ASSERT_TRUE(theme::Engine().ActivateScheme(h, scheme));
      check(QString::fromLatin1(skin) + ' ' + scheme);
    }
    theme::Engine().Deactivate();
    theme::Engine().UnloadSkin(h);
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

}  // namespace selectedrows_test
