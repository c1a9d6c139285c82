#pragma once
// The steps of a text message between the two clients, through the windows a user uses: the
// send window (TTntForm14) opened from a contact button, its style controls and emoticon
// palette (TTntForm15), the send button, the flashing button on the other side, and the view
// window (TTntForm16) it opens.
#include <QJsonObject>
#include <string>

#include "e2efixture.h"

class E2eMessageTest : public E2eTest {
 protected:
  static QString SendWindow(int to) { return QStringLiteral("TntForm14[contact=%1]").arg(to); }
  static QString ViewWindow(int from) { return QStringLiteral("TntForm16[contact=%1]").arg(from); }

  // Double-clicks the contact's button in the friends group; its send window shows.
  static ::testing::AssertionResult OpenSendWindow(ClientProcess& c, int to);
  // Bold on, the colour box one step down, `text` typed, then one emoticon per palette button
  // number (SpeedButton<n> of the palette). Returns the editor's styled content.
  static QJsonObject WriteStyled(ClientProcess& c, int to, const QString& text,
                                 const QList<int>& emoticonButtons);
  // The send button; the window closes once the server has acknowledged the message.
  static ::testing::AssertionResult Send(ClientProcess& c, int to);
  // Whether the widget's picture changes within a few seconds (a flashing button).
  ::testing::AssertionResult Flashes(ClientProcess& c, const QString& path);
  // Double-clicks the sender's button; the view window of its message shows.
  static ::testing::AssertionResult OpenView(ClientProcess& c, int from);
  static QJsonObject Styled(ClientProcess& c, const QString& editor);
  // The shown message has the written text, emoticons and style.
  static ::testing::AssertionResult SameMessage(const QJsonObject& written,
                                                const QJsonObject& shown);
  // The rows of table `message` under `own`: [contact, sent] each.
  static QJsonArray StoredMessages(ClientProcess& c, int own);
  // Waits until table `message` of the client holds `rows` under its own number.
  static ::testing::AssertionResult WaitStored(ClientProcess& c, int own, const QJsonArray& rows);

 private:
  int grabs_ = 0;
};
