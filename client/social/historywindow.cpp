/*
 * Builds the system-message history window and fills it from the stored history. Reload rebuilds
 * every row from ReadSystemMessageHistory and keeps each row's serial number under kSerialRole.
 * Opening, deleting and delete-all use that serial to reach the stored message through
 * FindSystemMessage and the delete calls. Headings follow the language through changeEvent, while
 * the kind texts wait for the LanguageRefreshEvent custom event and a full Reload.
 * LoadSystemMessageHistory makes the window once and reloads it on each call.
 */
#include "client/social/historywindow.h"

#include <QEvent>
#include <QHeaderView>

#include "client/l10n/language.h"
#include "client/messages/historylines.h"
#include "client/roles/systemmessagewindows.h"
#include "client/seam/role.h"
#include "client/social/systemmessagedata.h"
#include "client/social/systemmessagehistory.h"
#include "client/ui/gridlines.h"

QPointer<TTntForm21> TntForm21;

namespace historywindow {

// Message lines for the sender, date, time and kind headings, in column order.
constexpr int kHeadingLines[] = {13, 14, 15, 16};

QPushButton* Button(QWidget* parent, const char* name, const char* text, int x) {
  auto* b = vcl::named(new QPushButton(QString::fromUtf8(text), parent), name, "TElPopupButton");
  b->setGeometry(x, 290, 78, 23);
  return b;
}

}  // namespace historywindow

TTntForm21::TTntForm21() : TTntForm(QStringLiteral("TntForm21")) {
  using historywindow::Button;
  setWindowTitle(QString::fromUtf8("系统消息历史记录"));
  setFixedSize(420, 320);
  setFont(LanguageFont());
  TntListView1 = vcl::named(new QTreeWidget(this), "TntListView1", "TTntListView");
  TntListView1->setGeometry(6, 6, 408, 276);
  TntListView1->setColumnCount(4);
  TntListView1->setRootIsDecorated(false);
  TntListView1->setUniformRowHeights(true);
  TntListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TntListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ShowGridLines(TntListView1);
  const int widths[] = {90, 100, 100, 110};
  // The widths 90 + 100 + 100 + 110 = 400 fit inside the list's 408 pixels.
  for (int i = 0; i < 4; ++i) TntListView1->setColumnWidth(i, widths[i]);
  SetHeadings();
  TntButton1 = Button(this, "TntButton1", "删除", 168);
  TntButton2 = Button(this, "TntButton2", "删除全部", 250);
  TntButton3 = Button(this, "TntButton3", "关闭", 332);
  connect(TntListView1, &QTreeWidget::itemDoubleClicked, this, [this] { TntListView1DblClick(); });
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
  connect(TntButton2, &QPushButton::clicked, this, [this] { TntButton2Click(); });
  connect(TntButton3, &QPushButton::clicked, this, [this] { TntButton3Click(); });
}

void TTntForm21::SetHeadings() {
  QStringList headings;
  for (int line : historywindow::kHeadingLines) headings << MessageLine(line);
  TntListView1->setHeaderLabels(headings);
}

void TTntForm21::Reload() {
  TntListView1->clear();
  QList<QTreeWidgetItem*> items;
  for (const SystemMessageRow& r : ReadSystemMessageHistory()) {
    // A kind with no message line (a negative result) gets an empty fourth column.
    const int line = SystemMessageKindLine(r.kind);
    auto* item = new QTreeWidgetItem(QStringList{QString::number(r.sender), ShortDateText(r.time),
                                                 LongTimeText(r.time),
                                                 line < 0 ? QString() : MessageLine(line)});
    item->setData(0, kSerialRole, r.serialnum);
    items << item;
  }
  TntListView1->addTopLevelItems(items);
}

void TTntForm21::TntListView1DblClick() {
  const QList<QTreeWidgetItem*> selected = TntListView1->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* item = TntListView1->currentItem();
  // The current item is used only while it is part of the selection; otherwise the first selected
  // row opens.
  if (!item || !item->isSelected()) item = selected.first();
  const auto m = FindSystemMessage(item->data(0, kSerialRole).toInt());
  // The row's message may be gone from the table, and in that case the double click does nothing.
  if (!m) return;
  Role<SystemMessageWindows>::Get().ShowSystemMessage(m->kind, m->sender, m->time, m->data);
}

void TTntForm21::TntButton1Click() {
  const QList<QTreeWidgetItem*> selected = TntListView1->selectedItems();
  // Each selected row is deleted from the store first, then its item is destroyed; deleting a
  // QTreeWidgetItem also removes it from the list.
  for (QTreeWidgetItem* item : selected) DeleteSystemMessage(item->data(0, kSerialRole).toInt());
  qDeleteAll(selected);
}

void TTntForm21::TntButton2Click() {
  DeleteAllSystemMessages();
  TntListView1->clear();
}

void TTntForm21::TntButton3Click() {
  hide();
}

void TTntForm21::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) SetHeadings();
  TTntForm::changeEvent(e);
}

void TTntForm21::customEvent(QEvent* e) {
  // A full Reload runs here, so the kind column picks up the new language's message lines.
  if (e->type() == LanguageRefreshEvent()) Reload();
  TTntForm::customEvent(e);
}

void LoadSystemMessageHistory() {
  if (!TntForm21) {
    TntForm21 = new TTntForm21();
    // Only a newly made window is translated here; an existing one is just reloaded.
    TranslateNewForm(TntForm21);
  }
  TntForm21->Reload();
}
