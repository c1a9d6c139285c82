#pragma once
// The server's frames about authorisation and adding friends: requests from other users,
// their answers to the user's own requests, notices that someone added the user, and the
// reply to the user's own add request. Each files system messages and, where a friend is
// added, moves the contact.
#include <functional>

#include "client/frames/systemmessages.h"
#include "client/seam/serverframe.h"

class ContactModel;
class ContactMoves;
class FrameTable;

class AuthFrames {
 public:
  using Notice = std::function<void(int line)>;

  // `notice` shows a message line (by default as a notice window).
  AuthFrames(ContactModel& model, ContactMoves& moves, Notice notice = {});

  void Install(FrameTable& table);
  // Routes one of these frames by its code; other codes do nothing.
  void Dispatch(const FrameView& f);

  void AuthRequest(const FrameView& f);
  void AuthRefused(const FrameView& f);
  void UserNotice(const FrameView& f);
  void AuthAccepted(const FrameView& f);
  void AddFriend(const FrameView& f);
  void AuthAnswer(const FrameView& f);

  // Message lines of the add-friend reply: the friend was added; the user cannot be added.
  static constexpr int kFriendAddedLine = 97;
  static constexpr int kCannotAddLine = 57;

 private:
  // One system message of `type` per number of the body (from `offset`).
  void FileEach(const FrameView& f, int offset, SysMsgType type);

  ContactModel& model_;
  ContactMoves& moves_;
  Notice notice_;
};
