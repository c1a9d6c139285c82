/*
 * Implements the message steps on top of E2eTest's command helpers. A test opens the send window
 * and writes styled text with WriteStyled, which returns the editor's styled content. It then
 * sends the message, checks the receiver's button with Flashes, opens the view window and compares
 * that window's Styled content with SameMessage. StoredMessages and WaitStored read the client's
 * message table with one query. Flashes is the only non-static member, because it numbers its
 * screenshot files with grabs_, so later calls in a test do not reuse earlier file names.
 */
#include "e2emessagefixture.h"

#include <QImage>
#include <QThread>

namespace e2emessagefixture {

// Flashes takes up to 40 grabs 100 ms apart, which is about four seconds plus the time each grab
// takes.
constexpr int kFlashGrabs = 40;
constexpr int kFlashPauseMs = 100;

// Builds the positional SQL parameters; for example, {10001} gives [10001] for ?1.
QJsonArray Params(std::initializer_list<int> values) {
  QJsonArray a;
  for (int v : values) a.append(v);
  return a;
}

}  // namespace e2emessagefixture

::testing::AssertionResult E2eMessageTest::OpenSendWindow(ClientProcess& c, int to) {
  const QJsonObject answer = c.Call(Cmd("double_click", {{"path", ContactButton(to)}}));
  if (!answer["ok"].toBool())
    return ::testing::AssertionFailure() << answer["error"].toString().toStdString();
  return WaitShown(c, SendWindow(to));
}

QJsonObject E2eMessageTest::WriteStyled(ClientProcess& c, int to, const QString& text,
                                        const QList<int>& emoticonButtons) {
  const QString w = SendWindow(to);
  Value(c, Cmd("click", {{"path", w + "/BoldBtn"}}));
  Value(c, Cmd("key", {{"path", w + "/LMDColorComboBox1"}, {"key", "Down"}}));
  Value(c, Cmd("type_text", {{"path", w + "/Editor"}, {"text", text}}));
  // Each emoticon opens the palette, clicks one button and waits for the palette to close before
  // the next one. These checks are EXPECTs, so the styled content is still returned after a
  // failure.
  for (int n : emoticonButtons) {
    Value(c, Cmd("click", {{"path", w + "/SpeedButton4"}}));
    EXPECT_TRUE(WaitShown(c, "TntForm15"));
    Value(c, Cmd("click", {{"path", QStringLiteral("TntForm15/SpeedButton%1").arg(n)}}));
    EXPECT_TRUE(WaitShown(c, "TntForm15", false));
  }
  // Every input command has been handled once a later command is answered.
  return Styled(c, w + "/Editor");
}

::testing::AssertionResult E2eMessageTest::Send(ClientProcess& c, int to) {
  // The send button is clicked through Call, so its error is returned as the failure.
  const QJsonObject answer = c.Call(Cmd("click", {{"path", SendWindow(to) + "/TntSpeedButton1"}}));
  if (!answer["ok"].toBool())
    return ::testing::AssertionFailure() << answer["error"].toString().toStdString();
  // Closed: no shown send window for the contact is left.
  const QJsonObject wait =
      Cmd("wait", {{"probe", Cmd("find", {{"path", SendWindow(to) + "[visible=true]"}})},
                   {"fails", true},
                   {"timeout_ms", kStepMs}});
  const QJsonObject closed = c.Call(wait, kStepMs + 5000);
  if (closed["ok"].toBool()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the send window stayed open: " << closed["error"].toString().toStdString();
}

::testing::AssertionResult E2eMessageTest::Flashes(ClientProcess& c, const QString& path) {
  using namespace e2emessagefixture;
  QImage first;
  // The first grab is the reference. The first later grab that differs from it gives success, so a
  // button already lit at the first grab still counts.
  for (int i = 0; i < kFlashGrabs; ++i) {
    const QString file = File(QStringLiteral("grab-%1.png").arg(grabs_++));
    const QJsonObject answer = c.Call(Cmd("grab", {{"path", path}, {"file", file}}));
    if (!answer["ok"].toBool())
      return ::testing::AssertionFailure() << answer["error"].toString().toStdString();
    const QImage shot(file);
    if (first.isNull())
      first = shot;
    else if (shot != first)
      return ::testing::AssertionSuccess() << "the picture changed";
    QThread::msleep(kFlashPauseMs);
  }
  return ::testing::AssertionFailure() << path.toStdString() << " did not change";
}

::testing::AssertionResult E2eMessageTest::OpenView(ClientProcess& c, int from) {
  const QJsonObject answer = c.Call(Cmd("double_click", {{"path", ContactButton(from)}}));
  if (!answer["ok"].toBool())
    return ::testing::AssertionFailure() << answer["error"].toString().toStdString();
  return WaitShown(c, ViewWindow(from));
}

QJsonObject E2eMessageTest::Styled(ClientProcess& c, const QString& editor) {
  return Value(c, Cmd("styled", {{"path", editor}})).toObject();
}

::testing::AssertionResult E2eMessageTest::SameMessage(const QJsonObject& written,
                                                       const QJsonObject& shown) {
  // Emoticons must match exactly, while the written text only needs to be contained in the shown
  // text, which may carry more around it.
  if (shown["objects"] != written["objects"])
    return ::testing::AssertionFailure() << "other emoticons";
  if (!shown["text"].toString().contains(written["text"].toString()))
    return ::testing::AssertionFailure() << "the text is not shown whole";
  // Each written run of text is shown in the same style.
  for (const QJsonValue& w : written["runs"].toArray()) {
    const QJsonObject run = w.toObject();
    // Image runs and whitespace-only runs are skipped. Every other written run must appear in at
    // least one shown run, and every shown run containing it must have the same five style values.
    if (run["image"].toBool() || run["text"].toString().trimmed().isEmpty()) continue;
    bool found = false;
    for (const QJsonValue& s : shown["runs"].toArray()) {
      const QJsonObject r = s.toObject();
      if (!r["text"].toString().contains(run["text"].toString())) continue;
      found = true;
      for (const char* key : {"bold", "italic", "underline", "colour", "points"})
        if (r[key] != run[key])
          return ::testing::AssertionFailure()
                 << "run '" << run["text"].toString().toStdString() << "' has another " << key;
    }
    if (!found)
      return ::testing::AssertionFailure()
             << "no run shows '" << run["text"].toString().toStdString() << "'";
  }
  return ::testing::AssertionSuccess();
}

// Each row is [ID, type] in serialnum order, so the order of the rows is compared too.
QJsonArray E2eMessageTest::StoredMessages(ClientProcess& c, int own) {
  return Rows(c, "SELECT ID, type FROM message WHERE toID = ?1 ORDER BY serialnum", {"message"},
              e2emessagefixture::Params({own}));
}

::testing::AssertionResult E2eMessageTest::WaitStored(ClientProcess& c, int own,
                                                      const QJsonArray& rows) {
  // Uses the same query as StoredMessages, polled by the client until the whole result equals
  // `rows`.
  return WaitFor(
      c,
      Cmd("sql", {{"sql", "SELECT ID, type FROM message WHERE toID = ?1 ORDER BY serialnum"},
                  {"tables", QJsonArray{"message"}},
                  {"params", e2emessagefixture::Params({own})}}),
      {}, rows);
}
