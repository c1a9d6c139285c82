// The transfer's windows and questions as the program shows them (offscreen): the offer's
// question and its countdown, the real save dialog and the exists prompt ended from inside
// their loops, the progress windows' texts and close, and the end of a call through the
// call-down hook.
#include "client/files/filewindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "client/callwindow/calltools.h"
#include "client/files/filedialogs.h"
#include "client/files/fileexistsform.h"
#include "client/files/fileprogresswindow.h"
#include "client/l10n/language.h"
#include "client/mainwindow/housekeeping.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/store/programfolder.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "client/video/callhooks.h"
#include "filepair.h"
#include "platform/win/ownerfiles.h"
#include "support/tempdir.h"
#include "support/turnuntil.h"

namespace filewindows_test {

using filepair::Call;
using filepair::FakeLink;

FileTransfer* current = nullptr;
FileTransfer* Current() {
  return current;
}

// Runs `work` once the next modal loop has started.
void InLoop(std::function<void()> work) {
  QTimer::singleShot(0, qApp, std::move(work));
}

QStringList NoticeTexts() {
  QStringList out;
  for (TTntForm22* n : OpenNotices()) out << n->TntLabel2->text();
  return out;
}

class FileWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    // What the real dialogs remember goes into the test's folder, not the home.
    win::KeepToolkitSettingsIn(dir.file(QStringLiteral("config")));
    SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
    ASSERT_EQ(LoadLanguage(QStringLiteral("Chinese")), QStringLiteral("Chinese"));
    current = &core;
  }
  void TearDown() override {
    SetTransferFileQuestion(nullptr);
    core.CloseAll();
    current = nullptr;
    for (TTntForm22* n : OpenNotices()) delete n;
    ResetClientState();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  void Offer(std::uint32_t size = 1000, const QString& name = QStringLiteral("data.bin")) {
    const QByteArray offer = FileOfferCommand{size, name}.Encode();
    core.CommandReceived(offer.constData(), offer.size());
  }
  void Withdraw() {
    const QByteArray as("As");
    core.CommandReceived(as.constData(), as.size());
  }
  // The save dialog answers with `path` without being shown.
  void SaveAs(const QString& path) {
    SetTransferFileQuestion([path](TransferDialog, const QString&, const QString&, const QString&) {
      return std::optional<QString>(path);
    });
  }

  TestDir dir;
  Call call;
  FakeLink link{call};
  FileWindows windows{&Current};
  FileTransfer core{link, windows};
};

TEST_F(FileWindowsTest, TheQuestionNamesTheFileAndSaysNoAfterItsCountdown) {
  bool openBeforeTheLastTick = false;
  QString text, title;
  InLoop([&] {
    TTntForm26* box = windows.Question();
    ASSERT_NE(box, nullptr);
    text = box->TntLabel1->text();
    title = box->windowTitle();
    for (int i = 0; i < 119; ++i) TickQuestionBoxes();
    openBeforeTheLastTick = windows.Question() != nullptr && box->isVisible();
    TickQuestionBoxes();
  });
  Offer(4321, QStringLiteral("<b>report<img src=x>.txt"));
  EXPECT_TRUE(openBeforeTheLastTick);
  EXPECT_EQ(text, QStringLiteral("<b>report<img src=x>.txt"));
  EXPECT_TRUE(title.endsWith(QStringLiteral("4321")));
  EXPECT_EQ(link.commandsSent, std::vector<QByteArray>{FileAnswerCommand{}.Encode()});
  EXPECT_EQ(windows.Question(), nullptr);
  EXPECT_FALSE(core.receiver.Answering());
}

// The sender withdraws while each window of the answer is open: that window ends through its
// own answer, the notice says so, and nothing is sent.
TEST_F(FileWindowsTest, AWithdrawalEndsTheQuestionTheSaveDialogOrThePrompt) {
  const QString existing = dir.write(QStringLiteral("data.bin"), QByteArray(10, 'x'));
  enum Place { Question, SaveDialog, Prompt };
  for (Place place : {Question, SaveDialog, Prompt}) {
    SCOPED_TRACE(place);
    link.commandsSent.clear();
    for (TTntForm22* n : OpenNotices()) delete n;
    SetTransferFileQuestion(nullptr);
    if (place == Prompt) SaveAs(existing);
    bool ended = false;
    InLoop([&] {
      TickQuestionBoxes();
      if (place == Question) {
        Withdraw();
        ended = true;
        return;
      }
      windows.Question()->SpeedButton1Click();
      InLoop([&] {
        if (place == SaveDialog) {
          ASSERT_TRUE(TransferDialogOpen());
          Withdraw();
        } else {
          ASSERT_TRUE(TntForm32 && TntForm32->isVisible());
          EXPECT_TRUE(TntForm32->Button1->isEnabled());
          Withdraw();
          EXPECT_FALSE(TntForm32->isVisible());
        }
        ended = true;
      });
    });
    Offer();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(link.commandsSent.empty());
    EXPECT_EQ(NoticeTexts(), QStringList{MessageLine(80)});
    EXPECT_FALSE(core.receiver.Answering());
    EXPECT_FALSE(TransferDialogOpen());
    EXPECT_EQ(dir.read(QStringLiteral("data.bin")), QByteArray(10, 'x'));
    // The dialog's owner goes once its loop has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_NE(w->objectName(), QStringLiteral("Form31"));
  }
}

TEST_F(FileWindowsTest, TheSaveDialogProposesTheNameInTheDesktopFolder) {
  QString title, proposed, filter;
  bool native = true;
  InLoop([&] {
    windows.Question()->SpeedButton1Click();
    InLoop([&] {
      auto* dialog = qApp->findChild<QFileDialog*>();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (!dialog) dialog = w->findChild<QFileDialog*>(QStringLiteral("QFileDialog"));
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
      filter = dialog->nameFilters().join(';');
      proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      dialog->reject();
    });
  });
  Offer(5, QStringLiteral("notes.txt"));
  EXPECT_EQ(title, MessageLine(77));
  EXPECT_FALSE(native);
  EXPECT_EQ(filter, QStringLiteral("all files(*)"));
  EXPECT_EQ(proposed, QStringLiteral("notes.txt"));
  EXPECT_EQ(link.commandsSent, std::vector<QByteArray>{FileAnswerCommand{}.Encode()});
}

// The dialogs are Qt's own, whose filter hides what its patterns do not match: files without
// a dot in their names (README, Makefile, programs) are listed too, in both dialogs.
TEST_F(FileWindowsTest, BothDialogsListFilesWithAndWithoutADot) {
  TestDir folder;
  folder.write(QStringLiteral("README"), "r");
  folder.write(QStringLiteral("notes.txt"), "n");
  for (TransferDialog kind : {TransferDialog::Open, TransferDialog::Save}) {
    SCOPED_TRACE(kind == TransferDialog::Open ? "open" : "save");
    SetTransferFileQuestion(nullptr);
    QStringList listed;
    bool enabled = true;
    InLoop([&] {
      QFileDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (!dialog) dialog = w->findChild<QFileDialog*>(QStringLiteral("QFileDialog"));
      ASSERT_NE(dialog, nullptr);
      auto* model = dialog->findChild<QFileSystemModel*>();
      ASSERT_NE(model, nullptr);
      bool loaded = false;
      QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                       [&](const QString& path) { loaded = loaded || path == folder.path(); });
      dialog->setDirectory(folder.path());
      EXPECT_TRUE(TurnUntil([&] { return loaded; }));
      // What the dialog's list shows: the rows the model keeps under the folder.
      const QModelIndex root = model->index(folder.path());
      for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex item = model->index(row, 0, root);
        listed << item.data().toString();
        enabled = enabled && (model->flags(item) & Qt::ItemIsEnabled);
      }
      dialog->reject();
    });
    EXPECT_EQ(AskTransferFile(kind, QStringLiteral("x")), std::nullopt);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("README"), QStringLiteral("notes.txt")}));
    EXPECT_TRUE(enabled);
  }
}

// What another user's client offers is shown and proposed without the invisible characters
// that would make it read as another name: the override here would show "invoiceexe.txt".
TEST_F(FileWindowsTest, TheQuestionAndTheSaveDialogShowTheNameWithoutFormatCharacters) {
  QString text, proposed;
  SetTransferFileQuestion([&](TransferDialog, const QString&, const QString&, const QString& name) {
    proposed = name;
    return std::optional<QString>();
  });
  InLoop([&] {
    text = windows.Question()->TntLabel1->text();
    windows.Question()->SpeedButton1Click();
  });
  Offer(10, QStringLiteral("invoice\u202Etxt\u2066.exe\u200D"));
  EXPECT_EQ(text, QStringLiteral("invoicetxt.exe"));
  EXPECT_EQ(proposed, QStringLiteral("invoicetxt.exe"));
}

// At the offer the sender's window shows the size alone, its bar at the start; the position
// comes with the answer and the file's chunks.
TEST_F(FileWindowsTest, TheSendWindowShowsTheSizeAtTheOfferAndThenThePosition) {
  const QString path = dir.write(QStringLiteral("report.pdf"), QByteArray(40000, 'r'));
  SetTransferFileQuestion([&](TransferDialog, const QString&, const QString&, const QString&) {
    return std::optional<QString>(path);
  });
  core.sender.Offer();
  ASSERT_TRUE(TntForm29 && TntForm29->isVisible());
  EXPECT_EQ(TntForm29->TntLabel3->text(), QStringLiteral("report.pdf"));
  EXPECT_EQ(TntForm29->TntLabel2->text(), QStringLiteral("40000"));
  EXPECT_EQ(TntForm29->TntProgressBar1->value(), 0);
  EXPECT_EQ(TntForm29->TntProgressBar1->maximum(), 40000);
  const QByteArray accept = FileAnswerCommand{true, 0}.Encode();
  core.CommandReceived(accept.constData(), accept.size());
  core.sender.Pump();
  EXPECT_EQ(TntForm29->TntLabel2->text(), QStringLiteral("30000/40000"));
  EXPECT_EQ(TntForm29->TntProgressBar1->value(), 30000);
}

TEST_F(FileWindowsTest, ThePromptOffersResumeOnlyForASmallerFileAndResumes) {
  struct Case {
    int existing;
    bool canResume;
  } cases[] = {{999, true}, {1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    link.commandsSent.clear();
    const QString path = dir.write(QStringLiteral("data.bin"), QByteArray(c.existing, 'x'));
    SaveAs(path);
    bool enabled = !c.canResume;
    InLoop([&] {
      windows.Question()->SpeedButton1Click();
      InLoop([&] {
        enabled = TntForm32->Button1->isEnabled();
        if (c.canResume)
          TntForm32->Button1->click();
        else
          TntForm32->Button3->click();
      });
    });
    Offer(1000);
    EXPECT_EQ(enabled, c.canResume);
    if (c.canResume) {
      EXPECT_EQ(link.commandsSent.back(), (FileAnswerCommand{true, 999}.Encode()));
      ASSERT_TRUE(TntForm30);
      EXPECT_EQ(TntForm30->TntProgressBar1->value(), 999);
      core.ChunkReceived("y", 1);
      EXPECT_EQ(dir.read(QStringLiteral("data.bin")), QByteArray(999, 'x') + "y");
      EXPECT_FALSE(TntForm30->isVisible());
    } else {
      EXPECT_EQ(link.commandsSent.back(), FileAnswerCommand{}.Encode());
    }
  }
}

TEST_F(FileWindowsTest, TheProgressWindowsShowPositionAndTotalAndTheirCloseStops) {
  SaveAs(dir.file(QStringLiteral("data.bin")));
  InLoop([&] { windows.Question()->SpeedButton1Click(); });
  Offer(100000, QStringLiteral("<i>x<i>"));
  ASSERT_TRUE(TntForm30 && TntForm30->isVisible());
  EXPECT_EQ(TntForm30->windowTitle(), QString::fromUtf8("接收文件"));
  EXPECT_EQ(TntForm30->TntLabel3->textFormat(), Qt::PlainText);
  EXPECT_EQ(TntForm30->TntLabel3->text(), QStringLiteral("<i>x<i>"));
  EXPECT_EQ(TntForm30->TntLabel2->text(), QStringLiteral("100000"));
  core.ChunkReceived(QByteArray(30000, 'c').constData(), 30000);
  EXPECT_EQ(TntForm30->TntLabel2->text(), QStringLiteral("30000/100000"));
  EXPECT_EQ(TntForm30->TntProgressBar1->value(), 30000);
  // The user closes it: the sender hears "Ar".
  TntForm30->close();
  EXPECT_EQ(link.commandsSent.back(), QByteArray("Ar"));
  EXPECT_FALSE(core.receiver.Receiving());
  // A hidden window is freed by the housekeeping; the transfer's state does not need it.
  EXPECT_EQ(OnDemandForms().FreeHiddenForms() >= 1, true);
  EXPECT_TRUE(TntForm30.isNull());
}

TEST_F(FileWindowsTest, TheBarCountsSizesOfTwoGibibytesAndMoreInKibibytes) {
  struct Case {
    std::uint64_t value, total;
    int units;
  } cases[] = {
      {0, 0, 0},
      {5, 100, 5},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
      {0x80000000, 0x80000000, 0x200000},
      {0xFFFFFFFF, 0xFFFFFFFF, 0x3FFFFF},
      {1024, 0xFFFFFFFF, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileProgressWindow::BarUnits(c.value, c.total), c.units) << c.value << "/" << c.total;
}

TEST_F(FileWindowsTest, TheEndOfTheCallClosesTheQuestionOfTheProgramsTransfer) {
  // The program's own transfer, reached through the commands a call's peer sends.
  current = &TheFileTransfer();
  // Were the question not ended, its loop would never return.
  bool closedByTheCallDown = false;
  InLoop([&] {
    ASSERT_EQ(OpenQuestionBoxes().size(), 1);
    QPointer<TTntForm26> box = OpenQuestionBoxes().first();
    CallEdges().Run(CallEdge::Down);
    closedByTheCallDown = !box || !box->isVisible();
  });
  const QByteArray offer = FileOfferCommand{10, QStringLiteral("a")}.Encode();
  TheFileTransfer().CommandReceived(offer.constData(), offer.size());
  EXPECT_TRUE(closedByTheCallDown);
  EXPECT_FALSE(TheFileTransfer().receiver.Answering());

  // The call window's close does the same.
  closedByTheCallDown = false;
  InLoop([&] {
    QPointer<TTntForm26> box = OpenQuestionBoxes().first();
    Role<FileTools>::Get().CloseTransferWindows();
    closedByTheCallDown = !box || !box->isVisible();
  });
  TheFileTransfer().CommandReceived(offer.constData(), offer.size());
  EXPECT_TRUE(closedByTheCallDown);
}

}  // namespace filewindows_test
