// The account windows between two real clients and the stand-in server: a first start that
// registers through the wizard and logs in under the new number; a profile saved by A that
// B's viewer of A shows on its update; a password change refused and then made, after which
// only the new password logs in.
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

#include "e2efixture.h"

namespace {

constexpr char kDigestOfAbc[] = "9f04f41a848514162050e3d68c1a7abb441dc2b5";

QJsonObject SetText(const QString& path, const QString& text) {
  return Cmd("set_text", {{"path", path}, {"text", text}});
}
QJsonObject SetProperty(const QString& path, const char* name, const QJsonValue& value) {
  return Cmd("set_property", {{"path", path}, {"name", name}, {"value", value}});
}
QJsonObject Click(const QString& path) {
  return Cmd("click", {{"path", path}});
}

class E2eProfile : public E2eTest {
 protected:
  // The notice with message line `line` of the language the clients run in (English: the
  // tests give them no language setting and no Chinese locale) shows.
  static ::testing::AssertionResult NoticeShows(ClientProcess& c, int line) {
    QFile f(QStringLiteral(TOLBRIN_STAGE_DIR "/language/English.txt"));
    if (!f.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "no English.txt";
    const QByteArray bytes = f.readAll();
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    return WaitShown(c, QStringLiteral("TntForm22[accessibleName=%1]").arg(lines.value(line)));
  }
  // No window of that name is on screen (a closed one may be freed already, so it is not
  // waited for by its path).
  static bool NoneShown(ClientProcess& c, const char* name) {
    for (const QJsonValue& w : Value(c, Cmd("windows")).toArray())
      if (w["name"].toString() == QLatin1String(name) && w["visible"].toBool()) return false;
    return true;
  }
  static void Steps(ClientProcess& c, const QList<QJsonObject>& steps) {
    for (const QJsonObject& s : steps) Value(c, s);
  }
};

TEST_F(E2eProfile, AFirstStartRegistersThroughTheWizardAndLogsInUnderTheNextNumber) {
  ASSERT_TRUE(WaitShown(A(), "TntForm10", true, kLoginMs));
  const QString w = "TntForm10/";
  Steps(A(), {Click(w + "TntButton2"), SetText(w + "TntEdit1", "Ann"),
              SetText(w + "TntEdit2", "28"), SetProperty(w + "TntComboBox1", "currentIndex", 0),
              SetText(w + "TntEdit3", "abc"), SetText(w + "TntEdit4", "abc"),
              SetProperty(w + "TntComboBox2", "currentText", QString::fromUtf8("中华人民共和国")),
              SetProperty(w + "TntComboBox3", "currentText", QString::fromUtf8("浙江省")),
              SetText(w + "TntEdit5", QString::fromUtf8("杭州")), Click(w + "TntButton2"),
              SetText(w + "TntEdit7", "ann@my-mail.cn"), Click(w + "TntButton2"),
              Click(w + "TntButton2")});
  EXPECT_EQ(Value(A(), Cmd("text", {{"path", w + "TntComboBox9"}})).toString(), "127.0.0.1");
  Value(A(), Click(w + "TntButton2"));
  ASSERT_TRUE(WaitFor(A(), Cmd("text", {{"path", "TntForm1/ElPanel2"}}), {}, "10003", kLoginMs));
  EXPECT_TRUE(NoneShown(A(), "TntForm10"));
  EXPECT_EQ(Rows(A(), "SELECT InfoStamp, FriendStamp, BlackStamp FROM user WHERE ID = ?1", {"user"},
                 {10003}),
            (QJsonArray{QJsonArray{0, 0, 0}}));

  QByteArray body;
  for (const QString& line : Server().control("log")) {
    const QByteArray frame = QByteArray::fromHex(line.section(' ', 2).toLatin1());
    if (frame.size() > 25 && frame[0] == 'R') body = frame.mid(3);
  }
  ASSERT_FALSE(body.isEmpty());
  EXPECT_EQ(body.left(2), QByteArray("\x01\x02", 2));  // the program's version, 1.2
  EXPECT_EQ(body.mid(2, 20).toHex(), QByteArray(kDigestOfAbc));
}

TEST_F(E2eProfile, ASavedCityShowsInBsViewerAndOnlyTheNewPasswordLogsIn) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));

  Value(A(), Cmd("trigger", {{"path", "TntForm1/N7"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm13"));
  ASSERT_TRUE(
      WaitFor(A(), Cmd("text", {{"path", "TntForm13/TntEdit1"}}), {}, QString::fromUtf8("小明")));
  // The seeded record has no country and no e-mail, which a save needs.
  Steps(A(),
        {SetProperty("TntForm13/TntComboBox2", "currentText", QString::fromUtf8("中华人民共和国")),
         SetText("TntForm13/TntEdit5", QString::fromUtf8("杭州")),
         SetText("TntForm13/TntEdit7", "ming@my-mail.cn"), Click("TntForm13/TntButton1")});
  EXPECT_TRUE(NoticeShows(A(), 59));
  EXPECT_TRUE(NoneShown(A(), "TntForm13"));

  // B: A's profile from the contact menu, then asked of the server again.
  Value(B(), Click(ContactButton(kA)));
  ASSERT_TRUE(WaitShown(B(), "TntForm1/TntPopupMenu5"));
  Value(B(), Cmd("trigger", {{"path", "TntForm1/N34"}}));
  ASSERT_TRUE(WaitShown(B(), "TntForm17"));
  Value(B(), Click("TntForm17/TntButton1"));
  EXPECT_TRUE(
      WaitFor(B(), Cmd("text", {{"path", "TntForm17/TntEdit5"}}), {}, QString::fromUtf8("杭州")));

  // A: a wrong old password is refused and the window stays; the right one changes it.
  Value(A(), Cmd("trigger", {{"path", "TntForm1/N7"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm13"));
  Steps(A(), {SetProperty("TntForm13/TntPageControl1", "currentIndex", 4),
              SetText("TntForm13/TntEdit13", "wrong"), SetText("TntForm13/TntEdit3", "new1"),
              SetText("TntForm13/TntEdit4", "new1"), Click("TntForm13/TntButton3")});
  EXPECT_TRUE(NoticeShows(A(), 55));
  EXPECT_TRUE(WaitShown(A(), "TntForm13"));
  EXPECT_TRUE(WaitFor(A(), Cmd("find", {{"path", "TntForm13/TntButton3"}}), "enabled", true));
  Steps(A(), {SetText("TntForm13/TntEdit13", "tolbrin1"), Click("TntForm13/TntButton3")});
  // The server keeps the new digest.
  ASSERT_TRUE(NoticeShows(A(), 56));
  Server().control("save");
  QFile saved(File("accounts.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  QString digest;
  for (const QJsonValue& a : QJsonDocument::fromJson(saved.readAll())["accounts"].toArray())
    if (a["number"].toInt() == kA) digest = a["passwordDigest"].toString();
  const QString fresh = QStringLiteral("new1");
  EXPECT_EQ(digest, QString::fromLatin1(QCryptographicHash::hash(
                                            QByteArray(reinterpret_cast<const char*>(fresh.utf16()),
                                                       fresh.size() * 2),
                                            QCryptographicHash::Sha1)
                                            .toHex()));

  // After a change of user the old password is refused (the dialog comes back, as after any
  // failed login of a stored account) and the new one logs in.
  Value(A(), Cmd("trigger", {{"path", "TntForm1/N4"}}));
  for (const char* password : {"tolbrin1", "new1"}) {
    SCOPED_TRACE(password);
    ASSERT_TRUE(WaitShown(A(), "TntForm11"));
    Steps(A(), {SetText("TntForm11/TntComboBox1", "10001"), SetText("TntForm11/TntEdit1", password),
                Click("TntForm11/TntButton1")});
    if (QByteArray(password) == "tolbrin1") EXPECT_TRUE(NoticeShows(A(), 60));
  }
  EXPECT_TRUE(WaitFor(A(), Cmd("text", {{"path", "TntForm1/ElPanel2"}}), {}, "10001", kLoginMs));
  const QStringList online = Server().control("online");
  EXPECT_EQ(online.filter(QRegularExpression("^10001 ")).size(), 1)
      << online.join('\n').toStdString();
}

}  // namespace
