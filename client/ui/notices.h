#pragma once
// Notices: small rounded pop-ups that do not take the focus, cascade across the screen and
// close by themselves after their lifetime (fading out where windows can be translucent).
// Their texts are shown as plain text, since callers pass texts from other users too.
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QString>

#include "client/ui/noticecascade.h"
#include "platform/vcl/form.h"

class QLabel;

class TTntForm22 : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kClientHeight = 71;

  TTntForm22(const QString& text, const QString& title, int lifetime);

  // One tick of 100 ms; returns false once the notice has finished (the caller frees it).
  bool Tick(bool canFade);

  int Alpha() const { return alpha_; }
  int Lifetime() const { return lifetime_; }

  QLabel* Image1 = nullptr;
  QLabel* TntLabel1 = nullptr;  // title
  QLabel* TntLabel2 = nullptr;  // text

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int alpha_ = 255;
  int lifetime_;
  QPainterPath region_;  // the rounded shape, kept for painting
};

// Shows a notice at (left, top), or at the cascade's next place for 0; `lifetime` in ticks of
// 100 ms (18 almost everywhere). Returns the notice, which frees itself.
TTntForm22* ShowNotice(int left, int top, const QString& text, const QString& title, int lifetime);
// A notice with message line n as its text, line 0 as its title and a lifetime of 18.
TTntForm22* ShowNoticeLine(int n);

// Timer item 10: the lifetime and fade-out of every open notice.
void TickNotices();
// The notices shown and not yet finished.
QList<TTntForm22*> OpenNotices();
// The cascade shared by all notices.
NoticeCascade& NoticeCascadePosition();
