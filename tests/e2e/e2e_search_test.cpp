// A finds B, who is no friend yet, through the search windows: the find button lists B, the
// filter's sex and area boxes leave B out or keep B, the custom search finds B by number and
// by nickname; from B's row A writes to B, whom B hears as a stranger, and asks to add B.
#include "e2emessagefixture.h"

namespace {

class E2eSearch : public E2eMessageTest {
 protected:
  bool StartAsFriends() const override { return false; }

  // The grid's rows as the driver reads them: B's row, or the one empty row of an empty page;
  // the cursor stays on the first row.
  static QJsonArray Listed(bool b) {
    QJsonArray texts;
    if (b)
      texts = {"10002", "小红", "北京市", "", "", "", "", "", ""};
    else
      for (int i = 0; i < 9; ++i) texts.append("");
    return {QJsonObject{
        {"index", QJsonArray{0}}, {"texts", texts}, {"selected", true}, {"current", true}}};
  }
  static ::testing::AssertionResult Shows(ClientProcess& c, bool b) {
    return WaitFor(c, Cmd("items", {{"path", "TntForm9/DrawGrid1"}}), {}, Listed(b));
  }
  // Opens the custom search window from the results, runs the steps, then presses `button`.
  static void Custom(ClientProcess& c, const QList<QJsonObject>& steps, const char* button) {
    Value(c, Cmd("click", {{"path", "TntForm9/TntSpeedButton1"}}));
    ASSERT_TRUE(WaitShown(c, "TntForm23"));
    for (const QJsonObject& step : steps) Value(c, step);
    Value(c, Cmd("click", {{"path", QStringLiteral("TntForm23/") + button}}));
    ASSERT_TRUE(WaitShown(c, "TntForm23", false));
  }
  static QJsonObject Click(const char* path) { return Cmd("click", {{"path", path}}); }
  static QJsonObject SetText(const char* path, const char* text) {
    return Cmd("set_text", {{"path", path}, {"text", QString::fromUtf8(text)}});
  }
};

TEST_F(E2eSearch, AFindsBByTheListingAndTheCustomSearchThenWritesToBAndAddsB) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));

  // Everyone online of either sex: B (A is never listed to itself).
  Value(A(), Cmd("click", {{"path", "TntForm1/QvSpeedButton1"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm9"));
  ASSERT_TRUE(Shows(A(), true));

  // Female off: B, who is a woman, is left out; on again with B's area: B.
  Custom(A(), {Click("TntForm23/TntCheckBox5")}, "TntButton2");
  EXPECT_TRUE(Shows(A(), false));
  Custom(A(), {Click("TntForm23/TntCheckBox5"), SetText("TntForm23/TntComboBox1", "北京市")},
         "TntButton2");
  EXPECT_TRUE(Shows(A(), true));
  Custom(A(), {SetText("TntForm23/TntComboBox1", "上海市")}, "TntButton2");
  EXPECT_TRUE(Shows(A(), false));

  // The custom search finds B by number, and (after a listing without B) by nickname.
  Custom(A(), {Click("TntForm23/TntRadioButton1"), SetText("TntForm23/TntEdit1", "10002")},
         "TntButton1");
  EXPECT_TRUE(Shows(A(), true));
  Value(A(), Click("TntForm9/TntButton3"));
  EXPECT_TRUE(Shows(A(), false));
  Custom(A(), {Click("TntForm23/TntRadioButton2"), SetText("TntForm23/TntEdit2", "小红")},
         "TntButton1");
  ASSERT_TRUE(Shows(A(), true));

  // A double click on B's row opens the send window to 小红; B hears A as a stranger.
  Value(A(), Cmd("click_item", {{"path", "TntForm9/DrawGrid1"},
                                {"index", QJsonArray{0}},
                                {"column", 1},
                                {"double", true}}));
  ASSERT_TRUE(WaitShown(A(), SendWindow(kB)));
  EXPECT_EQ(Value(A(), Cmd("text", {{"path", SendWindow(kB) + "/TntStaticText2"}})).toString(),
            QString::fromUtf8("小红"));
  WriteStyled(A(), kB, QString::fromUtf8("你好, 我在查找里看到你"), {});
  ASSERT_TRUE(Send(A(), kB));
  EXPECT_TRUE(WaitShown(B(), ContactButton(kA, "Header2")));
  EXPECT_TRUE(WaitStored(B(), kB, QJsonArray{QJsonArray{kA, 0}}));

  // The row's menu adds B as a friend: the request goes to the server.
  Server().control("clear-log");
  Value(A(), Cmd("click_item", {{"path", "TntForm9/DrawGrid1"},
                                {"index", QJsonArray{0}},
                                {"column", 2},
                                {"button", "right"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm9/TntPopupMenu1"));
  Value(A(), Cmd("trigger", {{"path", "TntForm9/N1"}}));
  Value(A(), Cmd("key", {{"path", "TntForm9/TntPopupMenu1"}, {"key", "Escape"}}));
  // A later request on the same connection (the area is still 上海市) has its answer once
  // the server has read the request before it.
  Value(A(), Click("TntForm9/TntButton3"));
  ASSERT_TRUE(Shows(A(), false));
  QStringList frames;
  for (const QString& line : Server().control(QString("log %1").arg(kA)))
    frames << line.section(' ', 2);
  EXPECT_TRUE(frames.contains("46040012270000")) << frames.join(' ').toStdString();
}

}  // namespace
