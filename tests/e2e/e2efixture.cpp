/*
 * Implements the two-client fixture. SetUp writes the seeded accounts into the test folder and
 * starts the server process with them plus any subclass arguments. It then starts client a and
 * then client b, each configured from the server's ports and the subclass hooks. All steering goes
 * through ClientProcess::Call with command objects built by Cmd. Value, WaitFor and WaitShown turn
 * the answers into values or gtest assertion results, so LogIn, CancelWizard, ChooseSound and
 * ACallsB can chain steps and stop at the first failure. TearDown prints a client's output only
 * when the test has failed, then kills the clients and stops the server.
 */
#include "e2efixture.h"

#include <QFile>
#include <QJsonDocument>

namespace e2efixture {

// The seeded accounts' password digests: SHA-1 over "tolbrin1" / "tolbrin2" in UTF-16LE.
constexpr char kDigestA[] = "3902c4bf1d1d7240319df2a28431fb334015035e";
constexpr char kDigestB[] = "b146228e0e22f2176dc76b1de47c85b111723eb3";

// Builds the accounts file the server reads: accounts 10001 and 10002, with nextNumber one above
// the highest seeded number. With `friends` each account lists the other in a "friends" array;
// without it neither account has that member.
QByteArray Accounts(bool friends) {
  QJsonObject a{{"number", 10001},    {"passwordDigest", kDigestA},
                {"nickname", "小明"}, {"province", "上海市"},
                {"sex", 1},           {"age", 30},
                {"portrait", 3},      {"authMode", 0}};
  QJsonObject b{{"number", 10002},    {"passwordDigest", kDigestB},
                {"nickname", "小红"}, {"province", "北京市"},
                {"sex", 0},           {"age", 28},
                {"portrait", 7},      {"authMode", 1}};
  if (friends) {
    a["friends"] = QJsonArray{10002};
    b["friends"] = QJsonArray{10001};
  }
  return QJsonDocument(QJsonObject{{"nextNumber", 10003}, {"accounts", QJsonArray{a, b}}}).toJson();
}

// Wraps the value in a one-element array because a QJsonDocument holds only an object or an array;
// the string "x" thus prints as ["x"], on one line, for failure messages.
QString Compact(const QJsonValue& v) {
  return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

}  // namespace e2efixture

// Takes the fields by value and sets "cmd" last, so a "cmd" member among the fields is overwritten
// by the argument.
QJsonObject Cmd(const char* cmd, QJsonObject fields) {
  fields["cmd"] = QString::fromLatin1(cmd);
  return fields;
}

// The skips come before anything starts, so a skipped test leaves only null pointers, which
// TearDown passes over.
void E2eTest::SetUp() {
#if !TOLBRIN_E2E_DRIVER
  GTEST_SKIP() << "tolbi is built without the test driver (CMake option TOLBRIN_TEST_DRIVER)";
#endif
  if (UnderX() && qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "no X server for the screenshots (run under xvfb-run)";
  const QString accounts = dir_.write("accounts.json", e2efixture::Accounts(StartAsFriends()));
  // The server starts before either client because StartClient reads its ports.
  server_ =
      std::make_unique<StandinProcess>(QStringList{"--accounts", accounts} + StandinArguments());
  // A failed ASSERT returns from SetUp only, so no client starts and a_ and b_ stay null.
  ASSERT_TRUE(server_->ok()) << "the stand-in server did not start";
  a_ = StartClient("a");
  ASSERT_TRUE(a_);
  b_ = StartClient("b");
  ASSERT_TRUE(b_);
}

// PrepareClient runs before the process is built and started, so files it writes under root, such
// as a registry, are in place for the client's first start. A start failure records a non-fatal
// failure and returns null, which the ASSERT_TRUE in SetUp turns into a fatal one.
std::unique_ptr<ClientProcess> E2eTest::StartClient(const QString& name) {
  ClientProcess::Options o;
  o.root = dir_.file(name);
  o.tcpPort = server_->tcpPort();
  o.udpPort = server_->udpPort();
  o.underX = UnderX();
  o.display = ClientDisplay(name);
  o.environment = ClientEnvironment(name);
  o.command = ClientCommand(name, o.root);
  PrepareClient(name, o.root);
  auto c = std::make_unique<ClientProcess>(o);
  QString error;
  if (!c->Start(&error)) {
    ADD_FAILURE() << "client " << name.toStdString() << ": " << error.toStdString();
    return nullptr;
  }
  return c;
}

::testing::AssertionResult E2eTest::ACallsB() {
  // Each wait returns its failure at once, so the message names the first window that did not
  // show. B's question gets 30 s, and each call window gets 40 s.
  Value(A(), Cmd("click", {{"path", ContactButton(kB)}}));
  if (auto shown = WaitShown(A(), "TntForm1/TntPopupMenu5"); !shown) return shown;
  Value(A(), Cmd("trigger", {{"path", "TntForm1/N32"}}));
  Value(A(), Cmd("key", {{"path", "TntForm1/TntPopupMenu5"}, {"key", "Escape"}}));
  if (auto asked = WaitShown(B(), "TntForm26", true, 30000); !asked) return asked;
  Value(B(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
  if (auto a = WaitShown(A(), "TntForm25", true, 40000); !a) return a;
  return WaitShown(B(), "TntForm25", true, 40000);
}

void E2eTest::TearDown() {
  // Output is printed only after a failure, but every started client is killed either way.
  for (ClientProcess* c : {a_.get(), b_.get()}) {
    if (!c) continue;
    if (HasFailure())
      std::fprintf(stderr, "--- client output (%s):\n%s\n", c->Root().toUtf8().constData(),
                   c->Output().toUtf8().constData());
    c->Kill();
  }
  if (server_) server_->stop();
}

// An error answer adds a non-fatal failure naming the compact command and its error, then returns
// null so the test goes on. Callers then read an empty string through toString() or an empty array
// through toArray().
QJsonValue E2eTest::Value(ClientProcess& c, const QJsonObject& command) {
  const QJsonObject answer = c.Call(command);
  if (!answer["ok"].toBool()) {
    ADD_FAILURE() << e2efixture::Compact(command).toStdString() << ": "
                  << answer["error"].toString().toStdString();
    return QJsonValue(QJsonValue::Null);
  }
  return answer["value"];
}

::testing::AssertionResult E2eTest::WaitFor(ClientProcess& c, const QJsonObject& probe,
                                            const QString& field, const QJsonValue& equals,
                                            int timeoutMs) {
  // The client polls the probe itself. "field" is sent only when it is given, so an empty field
  // compares the probe's whole value. Call waits five seconds beyond the wait's own timeout, which
  // leaves the client time to answer with its own error.
  QJsonObject wait = Cmd("wait", {{"probe", probe}, {"timeout_ms", timeoutMs}, {"equals", equals}});
  if (!field.isEmpty()) wait["field"] = field;
  const QJsonObject answer = c.Call(wait, timeoutMs + 5000);
  if (answer["ok"].toBool()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << e2efixture::Compact(probe).toStdString() << " never gave "
                                       << e2efixture::Compact(equals).toStdString() << ": "
                                       << answer["error"].toString().toStdString();
}

::testing::AssertionResult E2eTest::WaitShown(ClientProcess& c, const QString& path, bool shown,
                                              int timeoutMs) {
  if (shown) return WaitFor(c, Cmd("find", {{"path", path}}), "visible", true, timeoutMs);
  // Not shown: hidden, or already freed (a closed per-contact window goes at once, a hidden
  // single window at the next housekeeping), whichever the poll sees first.
  const QJsonObject probe = Cmd("find", {{"path", path + "[visible=true]"}});
  const QJsonObject answer =
      c.Call(Cmd("wait", {{"probe", probe}, {"timeout_ms", timeoutMs}, {"fails", true}}),
             timeoutMs + 5000);
  if (answer["ok"].toBool()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << path.toStdString() << " stayed shown: " << answer["error"].toString().toStdString();
}

::testing::AssertionResult E2eTest::LogIn(ClientProcess& c, int number, const QString& password) {
  // Every client starts with empty tables, so its first start shows the registration wizard;
  // cancelling it brings the login dialog. A later login (after a change of user) finds the
  // login dialog at once.
  if (!c.wizardHandled) {
    // A second LogIn on the same client skips this step, because CancelWizard has already set
    // wizardHandled.
    if (auto r = CancelWizard(c); !r) return r;
  }
  if (auto r = WaitShown(c, "TntForm11", true, kLoginMs); !r) return r;
  const QString account = QString::number(number);
  for (const QJsonObject& step :
       {Cmd("type_text", {{"path", "TntForm11/TntComboBox1/QLineEdit"}, {"text", account}}),
        Cmd("set_text", {{"path", "TntForm11/TntEdit1"}, {"text", password}}),
        Cmd("click", {{"path", "TntForm11/TntButton1"}})}) {
    // Steps are called directly rather than through Value, so a failed step is returned as this
    // assertion's failure instead of being added to the test.
    const QJsonObject answer = c.Call(step);
    if (!answer["ok"].toBool())
      return ::testing::AssertionFailure() << "login: " << answer["error"].toString().toStdString();
  }
  if (auto r = WaitShown(c, "TntForm1", true, kLoginMs); !r) return r;
  // The status panel shows the own number once the server has let the account in.
  return WaitFor(c, Cmd("text", {{"path", "TntForm1/ElPanel2"}}), {}, account, kLoginMs);
}

::testing::AssertionResult E2eTest::CancelWizard(ClientProcess& c) {
  if (auto r = WaitShown(c, "TntForm10", true, kLoginMs); !r) return r;
  // Set before the click, so even when the click or the hide wait fails, a later LogIn does not
  // wait for the wizard again.
  c.wizardHandled = true;
  const QJsonObject answer = c.Call(Cmd("click", {{"path", "TntForm10/TntButton3"}}));
  if (!answer["ok"].toBool())
    return ::testing::AssertionFailure() << "wizard: " << answer["error"].toString().toStdString();
  return WaitShown(c, "TntForm10", false);
}

::testing::AssertionResult E2eTest::ChooseSound(ClientProcess& c, const char* input,
                                                const char* output) {
  Value(c, Cmd("trigger", {{"path", "TntForm1/N51"}}));
  if (auto r = WaitShown(c, "TntForm36"); !r) return r;
  for (const auto& [box, name] :
       {std::pair{"TntComboBox2", input}, std::pair{"TntComboBox3", output}}) {
    const QString path = QStringLiteral("TntForm36/") + box;
    Value(c, Cmd("set_property", {{"path", path}, {"name", "currentText"}, {"value", name}}));
    // Reading the text back catches a device name the box did not take.
    if (Value(c, Cmd("text", {{"path", path}})).toString() != QLatin1String(name))
      return ::testing::AssertionFailure() << "the wizard lists no " << name;
  }
  Value(c, Cmd("click", {{"path", "TntForm36/TntButton1"}}));
  return WaitShown(c, "TntForm36", false);
}

// The header fills %1 and the number fills %2. For example, ContactButton(10002) gives
// "TntForm1/Header1/TOutlookButton[toolTip=10002]".
QString E2eTest::ContactButton(int number, const char* header) {
  return QStringLiteral("TntForm1/%1/TOutlookButton[toolTip=%2]")
      .arg(QString::fromLatin1(header))
      .arg(number);
}

// An error answer fails the test through Value and gives an empty array.
QJsonArray E2eTest::Rows(ClientProcess& c, const QString& sql, const QStringList& tables,
                         const QJsonArray& params) {
  return Value(c, Cmd("sql", {{"sql", sql},
                              {"tables", QJsonArray::fromStringList(tables)},
                              {"params", params}}))
      .toArray();
}
