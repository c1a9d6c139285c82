#pragma once
// The clients on an X server of the scenario's own, with a window manager (openbox) that keeps
// the stacking, so that its windows reach no other test; and what the window manager says of
// the windows on it.
#include <QProcess>
#include <QRect>
#include <QStringList>

#include "e2efixture.h"

class OwnScreenTest : public E2eTest {
 protected:
  static constexpr int kXMs = 10000;

  explicit OwnScreenTest(QString screen = QStringLiteral("1024x768x24"))
      : screen_(std::move(screen)) {}
  void SetUp() override;
  void TearDown() override;
  bool UnderX() const override { return true; }
  QProcessEnvironment ClientEnvironment(const QString&) const override;

  // What `program` wrote on this display; empty when it did not end in ten seconds.
  QString RunOn(const QString& program, const QStringList& args) const;
  // The managed windows from the bottom to the top, as the window manager stacks them.
  QStringList Stacking() const;
  // The title of window `id`.
  QString TitleOf(const QString& id) const;
  // The titles of the stacked windows, from the bottom to the top.
  QStringList StackedTitles() const;
  // The frame the window manager put around window `id`, in screen coordinates; empty when
  // it has none.
  QRect FrameOf(const QString& id) const;
  // The window that has the focus, as the window manager says.
  QString ActiveWindow() const;

  // Waits until the top windows are `titles`, from the bottom up.
  ::testing::AssertionResult WaitTopmost(const QStringList& titles) const;
  // Waits until `title` is the top window, or is not (`top` false).
  ::testing::AssertionResult WaitTop(const QString& title, bool top) const;

  const QString& Display() const { return display_; }

 private:
  QString screen_;
  QProcess xvfb_, wm_;
  QString display_;
  QByteArray savedDisplay_;
};
