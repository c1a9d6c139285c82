// A file sent during a call between two real clients, every dialog filled through the
// drivers: A sends 6 MB to B and hangs up part way, B keeps a prefix of it; in a second call
// A offers it again, B resumes at the prompt for the file that exists, and B's copy equals
// the source byte for byte.
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "e2efixture.h"

namespace e2e_file_test {

class E2eFile : public E2eTest {
 protected:
  static constexpr int kSize = 6 * 1000 * 1000;

  // A calls B from the contact bar and B takes the call.
  ::testing::AssertionResult StartCall() {
    Value(A(), Cmd("click", {{"path", ContactButton(kB)}}));
    if (!WaitShown(A(), "TntForm1/TntPopupMenu5")) return ::testing::AssertionFailure() << "menu";
    Value(A(), Cmd("trigger", {{"path", "TntForm1/N32"}}));
    Value(A(), Cmd("key", {{"path", "TntForm1/TntPopupMenu5"}, {"key", "Escape"}}));
    if (!WaitShown(B(), "TntForm26", true, 30000))
      return ::testing::AssertionFailure() << "no call question";
    Value(B(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
    if (!WaitShown(A(), "TntForm25", true, 40000) || !WaitShown(B(), "TntForm25", true, 40000))
      return ::testing::AssertionFailure() << "no call window";
    return ::testing::AssertionSuccess();
  }
  // Types `path` into the file dialog of `c` and takes it.
  static ::testing::AssertionResult FillDialog(ClientProcess& c, const QString& path) {
    if (!WaitShown(c, "QFileDialog")) return ::testing::AssertionFailure() << "no file dialog";
    Value(c, Cmd("set_text", {{"path", "QFileDialog/fileNameEdit"}, {"text", path}}));
    Value(c, Cmd("key", {{"path", "QFileDialog/fileNameEdit"}, {"key", "Return"}}));
    return WaitShown(c, "QFileDialog", false);
  }
  // A offers the source, B says yes and names where to save it.
  ::testing::AssertionResult OfferAndTake() {
    Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton2"}}));
    if (auto r = FillDialog(A(), source); !r) return r;
    if (!WaitShown(A(), "TntForm29")) return ::testing::AssertionFailure() << "no send window";
    if (!WaitShown(B(), "TntForm26")) return ::testing::AssertionFailure() << "no question";
    const QString asked = Value(B(), Cmd("text", {{"path", "TntForm26/TntLabel1"}})).toString();
    if (asked != "source.bin")
      return ::testing::AssertionFailure() << "asked " << asked.toStdString();
    Value(B(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
    return FillDialog(B(), target);
  }
  // The position B's receive window shows (its bar counts bytes below 2 GiB), or -1.
  qint64 ReceivedPosition() {
    const QJsonObject answer =
        B().Call(Cmd("property", {{"path", "TntForm30/TntProgressBar1"}, {"name", "value"}}));
    return answer["ok"].toBool() ? answer["value"].toInteger(-1) : -1;
  }
  QByteArray Target() const {
    QFile f(target);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void HangUp() {
    Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton7"}}));
    ASSERT_TRUE(WaitShown(A(), "TntForm25", false));
    ASSERT_TRUE(WaitShown(B(), "TntForm25", false));
  }

  QString source, target;
  QByteArray bytes;
};

TEST_F(E2eFile, APartialFileIsResumedInTheNextCall) {
  source = File("source.bin");
  target = File("received.bin");
  bytes.resize(kSize);
  std::uint32_t x = 12345;
  for (char& c : bytes) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), kSize);
  }
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));

  // First call: the transfer runs until about 2 MB, then A hangs up.
  ASSERT_TRUE(StartCall());
  ASSERT_TRUE(OfferAndTake());
  ASSERT_TRUE(WaitShown(B(), "TntForm30"));
  QElapsedTimer t;
  t.start();
  while (ReceivedPosition() < 2000000 && t.elapsed() < 60000) QThread::msleep(100);
  ASSERT_GE(ReceivedPosition(), 2000000);
  HangUp();
  EXPECT_TRUE(WaitShown(A(), "TntForm29", false));
  EXPECT_TRUE(WaitShown(B(), "TntForm30", false));
  const QByteArray partial = Target();
  ASSERT_GE(partial.size(), 2000000);
  ASSERT_LT(partial.size(), kSize);
  EXPECT_TRUE(bytes.startsWith(partial));

  // Second call: the same file again; B's copy exists and is smaller, so B resumes.
  ASSERT_TRUE(StartCall());
  ASSERT_TRUE(OfferAndTake());
  ASSERT_TRUE(WaitShown(B(), "TntForm32"));
  EXPECT_TRUE(
      Value(B(), Cmd("property", {{"path", "TntForm32/Button1"}, {"name", "enabled"}})).toBool());
  Value(B(), Cmd("click", {{"path", "TntForm32/Button1"}}));
  ASSERT_TRUE(WaitShown(B(), "TntForm30"));
  // It starts where the partial copy ends, and ends with the whole file.
  EXPECT_GE(ReceivedPosition(), partial.size());
  // Its text then reads "position/total".
  QString text;
  for (t.restart(); !text.endsWith(QStringLiteral("/%1").arg(kSize)) && t.elapsed() < kStepMs;
       QThread::msleep(50))
    text = B().Call(Cmd("text", {{"path", "TntForm30/TntLabel2"}}))["value"].toString();
  EXPECT_GE(text.section('/', 0, 0).toLongLong(), partial.size()) << text.toStdString();
  ASSERT_TRUE(WaitShown(B(), "TntForm30", false, 60000));
  ASSERT_TRUE(WaitShown(A(), "TntForm29", false));
  EXPECT_TRUE(Target() == bytes) << Target().size();
  HangUp();
}

}  // namespace e2e_file_test
