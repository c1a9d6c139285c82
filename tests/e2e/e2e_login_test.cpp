// Two real clients log in to one stand-in server through their login dialogs, and each one's
// contact bar shows the other among its friends, stored under its own number.
#include "e2efixture.h"

namespace {

using E2eLogin = E2eTest;

TEST_F(E2eLogin, BothClientsLogInThroughTheirLoginDialogs) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  const QStringList online = Server().control("online");
  EXPECT_TRUE(online.filter(QRegularExpression("^10001 ")).size() == 1)
      << online.join('\n').toStdString();
  EXPECT_TRUE(online.filter(QRegularExpression("^10002 ")).size() == 1)
      << online.join('\n').toStdString();
  // The login dialog is gone once the account is in.
  EXPECT_TRUE(WaitShown(A(), "TntForm11", false));
  EXPECT_TRUE(WaitShown(B(), "TntForm11", false));
}

TEST_F(E2eLogin, EachContactBarShowsTheOtherAmongItsFriends) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  struct Side {
    ClientProcess* client;
    int own;
    int other;
  };
  for (const Side& s : {Side{&A(), kA, kB}, Side{&B(), kB, kA}}) {
    SCOPED_TRACE(s.own);
    // The button of the other, in the friends group, with the other's number as its hint.
    EXPECT_TRUE(WaitShown(*s.client, ContactButton(s.other)));
    EXPECT_TRUE(WaitFor(*s.client, Cmd("find", {{"path", ContactButton(s.other)}}), "toolTip",
                        QString::number(s.other)));
    // Neither among the strangers nor on the black list.
    for (const char* header : {"Header2", "Header3"}) {
      const QJsonObject answer =
          s.client->Call(Cmd("find", {{"path", ContactButton(s.other, header)}}));
      EXPECT_FALSE(answer["ok"].toBool()) << header;
    }
    // The friend row, once, under the own number.
    const QJsonArray rows =
        Rows(*s.client, "SELECT friendID FROM friend WHERE ID = ?1", {"friend"}, {s.own});
    EXPECT_EQ(rows, (QJsonArray{QJsonArray{s.other}}));
  }
}

}  // namespace
