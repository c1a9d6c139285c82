// The test driver's commands inside one process: paths by name, class and property, input
// that acts after its answer, reads, the rich edit's runs, and waits polled from the loop.
#include <gtest/gtest.h>

#if TOLBRIN_WITH_TEST_DRIVER

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/testdriver/drivercommands.h"
#include "client/testdriver/driverwait.h"
#include "client/testdriver/widgetpath.h"
#include "platform/richedit/richedit.h"

namespace {

using testdriver::DriverCommands;
using testdriver::Reply;

// A window "DriverForm" with a frame holding an edit, a button, a check box, a hidden second
// button of the same class, a rich edit and an action.
class DriverCommandsTest : public ::testing::Test {
 protected:
  // The window is shown first and only Button2 is hidden afterwards, so every other widget under
  // DriverForm is visible; the visibility checks and the "not visible: " refusal below depend on
  // this.
  void SetUp() override {
    window.setObjectName("DriverForm");
    auto* frame = new QWidget(&window);
    frame->setObjectName("Panel1");
    auto* layout = new QVBoxLayout(frame);
    edit = new QLineEdit(frame);
    edit->setObjectName("Edit1");
    button = new QPushButton("Send", frame);
    button->setObjectName("Button1");
    hidden = new QPushButton("Other", frame);
    hidden->setObjectName("Button2");
    check = new QCheckBox("Bold", frame);
    check->setObjectName("Check1");
    rich = new richedit::RichEdit(frame);
    rich->setObjectName("Editor");
    for (QWidget* w : std::initializer_list<QWidget*>{edit, button, hidden, check, rich})
      layout->addWidget(w);
    action = new QAction("Move", &window);
    // The action is parented to the window, not to the frame, and is not a widget, yet paths still
    // reach it by its object name.
    action->setObjectName("N44");
    window.show();
    hidden->hide();
    connect();
  }
  // The counters let a test see whether an input command has taken effect yet; gtest builds a
  // fresh fixture per test, so both start at zero each time.
  void connect() {
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    QObject::connect(action, &QAction::triggered, [this] { ++triggers; });
  }
  // Writes the command name under "cmd", replacing any given there, and passes the object to
  // DriverCommands::Run; the reply's then is not called, so input commands stay pending.
  static Reply Run(const char* cmd, QJsonObject fields = {}) {
    fields["cmd"] = QString::fromLatin1(cmd);
    return DriverCommands::Run(fields);
  }
  // Runs the command and what it leaves for after its answer.
  static Reply RunAndAct(const char* cmd, QJsonObject fields = {}) {
    Reply r = Run(cmd, std::move(fields));
    // Refused commands leave then empty, as the refusal test checks, so this guard runs nothing
    // for them.
    if (r.then) r.then();
    return r;
  }

  // Every widget and the action hang from this window through Qt parents, so all of them are
  // deleted with the fixture.
  QWidget window;
  QLineEdit* edit = nullptr;
  QPushButton* button = nullptr;
  QPushButton* hidden = nullptr;
  QCheckBox* check = nullptr;
  richedit::RichEdit* rich = nullptr;
  QAction* action = nullptr;
  int clicks = 0;
  int triggers = 0;
};

TEST_F(DriverCommandsTest, PathsFindObjectsByNameClassAndProperty) {
  QString why;
  // A name segment matches below the direct children: Edit1 sits in Panel1, yet it resolves
  // straight from DriverForm as well as by its full path.
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/Edit1", &why), edit);
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/Panel1/Button1", &why), button);
  // By class: the shown one before a hidden one; a property filter picks the other.
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/QPushButton", &why), button);
  // A bracket filter names a property and a value, and a class segment takes the first object of
  // that class that matches it; here that is the hidden Button2, found by its text.
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/QPushButton[text=Other]", &why), hidden);
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/QPushButton[visible=true]", &why), button);
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/N44", &why), action);

  // An unknown name, an unknown window, and a name whose filter fails all give "not found: ";
  // Edit1's text is still empty here, so "[text=x]" fails.
  for (const char* bad : {"DriverForm/Nothing", "NoWindow", "DriverForm/Edit1[text=x]"}) {
    EXPECT_EQ(testdriver::WidgetPath::Resolve(bad, &why), nullptr) << bad;
    EXPECT_TRUE(why.startsWith("not found: ")) << why.toStdString();
  }
  // A segment with a space is rejected as malformed before any lookup, so it gets its own error
  // prefix.
  EXPECT_EQ(testdriver::WidgetPath::Resolve("DriverForm/Bad Name", &why), nullptr);
  EXPECT_TRUE(why.startsWith("bad path segment")) << why.toStdString();
}

TEST_F(DriverCommandsTest, InputAnswersFirstAndActsAfterwards) {
  Reply r = Run("click", {{"path", "DriverForm/Button1"}});
  ASSERT_TRUE(r.ok);
  // Run only answers and hands the input back in then; the click happens when then is called, so
  // the counter goes from 0 to 1 across the call.
  EXPECT_EQ(clicks, 0) << "nothing happens before the answer has gone out";
  ASSERT_TRUE(r.then);
  r.then();
  EXPECT_EQ(clicks, 1);

  // The whole string reaches the edit, including the CJK characters.
  ASSERT_TRUE(RunAndAct("type_text", {{"path", "DriverForm/Edit1"}, {"text", "10001 小明"}}).ok);
  EXPECT_EQ(edit->text(), "10001 小明");
  ASSERT_TRUE(RunAndAct("key", {{"path", "DriverForm/Edit1"}, {"key", "Backspace"}}).ok);
  // Backspace removes one character from the end: "10001 小明" becomes "10001 小".
  EXPECT_EQ(edit->text(), "10001 小");
  ASSERT_TRUE(RunAndAct("click", {{"path", "DriverForm/Check1"}}).ok);
  EXPECT_TRUE(check->isChecked());
  // The path resolves to the QAction, and trigger fires its triggered signal once.
  ASSERT_TRUE(RunAndAct("trigger", {{"path", "DriverForm/N44"}}).ok);
  EXPECT_EQ(triggers, 1);
}

TEST_F(DriverCommandsTest, InputToAWidgetThatCannotTakeItIsRefused) {
  // With both disabled, click and trigger are refused with "disabled: " and nothing is left to run
  // after the answer.
  button->setEnabled(false);
  action->setEnabled(false);
  struct Case {
    const char* cmd;
    const char* path;
    const char* error;
  } cases[] = {
      {"click", "DriverForm/Button1", "disabled: "},
      {"click", "DriverForm/Button2", "not visible: "},
      {"trigger", "DriverForm/N44", "disabled: "},
      {"trigger", "DriverForm/Edit1", "not an action: "},
      {"double_click", "DriverForm/Gone", "not found: "},
  };
  for (const Case& c : cases) {
    const Reply r = Run(c.cmd, {{"path", c.path}});
    EXPECT_FALSE(r.ok) << c.cmd << ' ' << c.path;
    EXPECT_FALSE(r.then);
    EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
  }
  // An unknown command and an unknown key name both fail in Run itself, so the key name is checked
  // before any answer goes out.
  EXPECT_FALSE(Run("dance").ok);
  EXPECT_FALSE(Run("key", {{"path", "DriverForm/Edit1"}, {"key", "NoSuchKey"}}).ok);
}

TEST_F(DriverCommandsTest, ReadsTextPropertiesAndTheChildren) {
  // set_text takes effect inside Run, with no then to call, because the next read already sees the
  // text.
  ASSERT_TRUE(Run("set_text", {{"path", "DriverForm/Edit1"}, {"text", "密码"}}).ok);
  EXPECT_EQ(Run("text", {{"path", "DriverForm/Edit1"}}).value, QJsonValue("密码"));
  EXPECT_EQ(Run("text", {{"path", "DriverForm/Button1"}}).value, QJsonValue("Send"));
  // The value keeps the property's JSON type: the boolean true, not the string "true".
  EXPECT_EQ(Run("property", {{"path", "DriverForm/Button1"}, {"name", "enabled"}}).value,
            QJsonValue(true));
  // An unknown property name makes the read fail; it does not come back as a null value.
  EXPECT_FALSE(Run("property", {{"path", "DriverForm/Button1"}, {"name", "noSuch"}}).ok);
  ASSERT_TRUE(
      Run("set_property", {{"path", "DriverForm/Check1"}, {"name", "checked"}, {"value", true}})
          .ok);
  EXPECT_TRUE(check->isChecked());

  // Only Panel1 is listed, although the action is also parented to the window, so the action is
  // not among the window's children.
  const QJsonArray direct = Run("children", {{"path", "DriverForm"}}).value.toArray();
  ASSERT_EQ(direct.size(), 1);
  EXPECT_EQ(direct[0].toObject()["name"], "Panel1");
  const QJsonArray deep = Run("children", {{"path", "DriverForm"}, {"deep", true}}).value.toArray();
  // Panel1 and its five widgets make six; a lower bound leaves room for further objects below
  // them.
  EXPECT_GE(deep.size(), 6);
  // find reports an object even when it is hidden, with its class and its visibility.
  const QJsonObject found = Run("find", {{"path", "DriverForm/Button2"}}).value.toObject();
  EXPECT_EQ(found["class"], "QPushButton");
  EXPECT_EQ(found["visible"], false);
}

TEST_F(DriverCommandsTest, AStyledReadGivesTheRunsAndTheObjects) {
  richedit::CharFormat bold;
  bold.bold = true;
  bold.colour = QColor("#ff0000");
  // The default format is set before anything is inserted, so the text that follows takes bold and
  // red.
  rich->SetDefaultFormat(bold);
  rich->InsertText("你好");
  QImage picture(20, 20, QImage::Format_ARGB32);
  picture.fill(Qt::yellow);
  // The number passed with the picture comes back in the reply's "objects" list.
  rich->InsertObject(picture, 7);
  rich->InsertText("!");
  const Reply r = Run("styled", {{"path", "DriverForm/Editor"}});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const QJsonObject v = r.value.toObject();
  EXPECT_EQ(v["objects"], (QJsonArray{7}));
  // The object takes one U+FFFC character in the plain text, between the two text inserts.
  EXPECT_EQ(v["text"].toString(), QString("你好") + QChar(0xFFFC) + "!");
  // The first run covers only the text before the object and carries its format, with the colour
  // as "#rrggbb".
  const QJsonObject first = v["runs"].toArray().first().toObject();
  EXPECT_EQ(first["text"], "你好");
  EXPECT_EQ(first["bold"], true);
  EXPECT_EQ(first["colour"], "#ff0000");
  // A plain QLineEdit has no runs, so styled is refused for it.
  EXPECT_FALSE(Run("styled", {{"path", "DriverForm/Edit1"}}).ok);
}

// Rows of a tree and of a grid are read with their texts and state, and a press lands on the
// row it names: a right press selects it before the context menu comes, as under X11.
TEST_F(DriverCommandsTest, ItemViewsGiveTheirRowsAndTakePressesOnThem) {
  // The tree and the grid are added after the window is shown, so each needs its own show() below;
  // they sit outside the layout, so their geometry is set by hand.
  auto* tree = new QTreeWidget(&window);
  tree->setObjectName("TreeView1");
  tree->setColumnCount(2);
  auto* friends = new QTreeWidgetItem(tree, QStringList{"我的好友", "2"});
  new QTreeWidgetItem(friends, QStringList{"小明", "10001"});
  new QTreeWidgetItem(friends, QStringList{"小红", "10002"});
  new QTreeWidgetItem(tree, QStringList{"陌生人", "0"});
  // The friends row is expanded so that its two children are shown rows; the last check collapses
  // it again.
  tree->expandItem(friends);
  auto* grid = new QTableWidget(3, 2, &window);
  grid->setObjectName("DrawGrid1");
  // With whole-row selection, a press on one cell makes its row current, which the menu handler
  // then checks.
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int row = 0; row < 3; ++row)
    grid->setItem(row, 1, new QTableWidgetItem(QString::number(row)));
  tree->setGeometry(0, 0, 200, 200);
  grid->setGeometry(0, 200, 200, 150);
  tree->show();
  grid->show();
  int menus = 0;
  // A custom menu policy turns a right press into customContextMenuRequested, which the lambda
  // counts.
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, [&] {
    ++menus;
    EXPECT_EQ(grid->currentRow(), 2) << "the press selected the row before the menu";
  });

  const QJsonArray rows = Run("items", {{"path", "DriverForm/TreeView1"}}).value.toArray();
  // Only the two top rows appear at this level; child rows are nested under "children".
  ASSERT_EQ(rows.size(), 2);
  const QJsonObject top = rows[0].toObject();
  EXPECT_EQ(top["texts"], (QJsonArray{"我的好友", "2"}));
  EXPECT_EQ(top["expanded"], true);
  ASSERT_EQ(top["children"].toArray().size(), 2);
  // An index is a path from the top: [0, 1] is the second child of the first top row.
  EXPECT_EQ(top["children"].toArray()[1].toObject()["index"], (QJsonArray{0, 1}));
  // A row without children has no "children" key at all, rather than an empty array.
  EXPECT_FALSE(rows[1].toObject().contains("children"));

  ASSERT_TRUE(
      RunAndAct("click_item", {{"path", "DriverForm/TreeView1"}, {"index", QJsonArray{0, 1}}}).ok);
  // The press on [0, 1] makes 小红 current; its second column holds "10002".
  EXPECT_EQ(tree->currentItem()->text(1), "10002");
  const QJsonObject chosen = Run("items", {{"path", "DriverForm/TreeView1"}})
                                 .value.toArray()[0]
                                 .toObject()["children"]
                                 .toArray()[1]
                                 .toObject();
  EXPECT_EQ(chosen["selected"], true);
  EXPECT_EQ(chosen["current"], true);

  // On the grid the index is a plain row number; the right press on row 2, column 1 selects that
  // row before the menu signal, so the counter reaches 1.
  ASSERT_TRUE(
      RunAndAct(
          "click_item",
          {{"path", "DriverForm/DrawGrid1"}, {"index", 2}, {"column", 1}, {"button", "right"}})
          .ok);
  EXPECT_EQ(menus, 1);

  // The grid has rows 0 to 2, so row 3 is out of range; the friends row has two children, so [0,
  // 5] does not exist; and the middle button is refused.
  struct Case {
    QJsonObject fields;
    const char* error;
  } bad[] = {
      {{{"path", "DriverForm/Edit1"}, {"index", 0}}, "not an item view: "},
      {{{"path", "DriverForm/DrawGrid1"}, {"index", 3}}, "no such row"},
      {{{"path", "DriverForm/TreeView1"}, {"index", QJsonArray{0, 5}}}, "no such row"},
      {{{"path", "DriverForm/DrawGrid1"}, {"index", 0}, {"button", "middle"}}, "the button is"},
  };
  for (const Case& c : bad) {
    const Reply r = Run("click_item", c.fields);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
  }
  tree->collapseItem(friends);
  // After the collapse, [0, 0] still exists in the tree but is not shown, so a press on it is
  // refused.
  EXPECT_FALSE(
      Run("click_item", {{"path", "DriverForm/TreeView1"}, {"index", QJsonArray{0, 0}}}).ok)
      << "a row under a collapsed one is not shown";
}

TEST_F(DriverCommandsTest, AWaitAnswersOnceWhenItsProbeHoldsOrItsTimeIsUp) {
  std::vector<Reply> answers;
  auto record = [&answers](const Reply& r) { answers.push_back(r); };
  const QJsonObject probe{{"cmd", "text"}, {"path", "DriverForm/Edit1"}};
  // The wait repeats its probe, a read command, until the value equals "equals", and then answers
  // through the callback rather than returning a reply; it is parented to the window.
  new testdriver::DriverWait(
      {{"cmd", "wait"}, {"probe", probe}, {"equals", "ready"}, {"timeout_ms", 5000}}, record,
      &window);
  // The text changes 50 ms later from the event loop, and qWaitFor keeps that loop turning so the
  // wait's polling runs as well.
  QTimer::singleShot(50, edit, [this] { edit->setText("ready"); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10000));
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].value, QJsonValue("ready"));

  answers.clear();
  // The probe never reads "never", so after 100 ms the wait answers once with a "timed out" error.
  new testdriver::DriverWait(
      {{"cmd", "wait"}, {"probe", probe}, {"equals", "never"}, {"timeout_ms", 100}}, record,
      &window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10000));
  EXPECT_FALSE(answers[0].ok);
  EXPECT_TRUE(answers[0].error.startsWith("timed out")) << answers[0].error.toStdString();

  // A probe that would act is refused at once, as is a time-out out of bounds.
  answers.clear();
  // The refusals are delivered inside the constructor: right after both constructions there are
  // two answers, without the loop having run.
  new testdriver::DriverWait({{"cmd", "wait"}, {"probe", QJsonObject{{"cmd", "click"}}}}, record,
                             &window);
  new testdriver::DriverWait({{"cmd", "wait"}, {"probe", probe}, {"timeout_ms", 0}}, record,
                             &window);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].ok);
  EXPECT_FALSE(answers[1].ok);
  // Letting the loop run for 50 ms gives any pending timers a chance to fire; no wait adds a
  // second answer.
  QTest::qWait(50);
  EXPECT_EQ(answers.size(), 2u) << "each wait answers once";
}

}  // namespace

#else

// Without the driver built in, this one skipped test keeps the suite's name in the results.
TEST(DriverCommandsTest, BuiltWithoutTheTestDriver) {
  GTEST_SKIP() << "TOLBRIN_TEST_DRIVER is off";
}

#endif
