#pragma once
// The handlers of the contact, message, search and call frames. The frame dispatcher calls
// them with the frame's body, which lies in the receive buffer only until the handler
// returns: whatever a handler keeps, it copies. Each is filled by the feature it belongs to;
// until then a handler does nothing.
//
// A handler must not wait for the user or pump events: one that must ask (the incoming call)
// copies what it needs and asks through FrameDispatcher::RunAfterDispatch (ServerReader()).
#include "client/frames/serverframe.h"

namespace framehooks {

// Contacts.
void OnlineAlert(const FrameView& f);    // 2
void FriendList(const FrameView& f);     // 'A'
void BlackList(const FrameView& f);      // 'B'
void AuthRequest(const FrameView& f);    // 'C'
void AuthRefused(const FrameView& f);    // 'D'
void AddFriend(const FrameView& f);      // 'F'
void UserInfo(const FrameView& f);       // 'I'
void Online(const FrameView& f);         // 'N'
void ToStrangers(const FrameView& f);    // 'T'
void AuthAccepted(const FrameView& f);   // 'Y'
void UserNotice(const FrameView& f);     // 'a'
void ToBlackList(const FrameView& f);    // 'b'
void AuthAnswer(const FrameView& f);     // 'c'
void FriendRemoved(const FrameView& f);  // 'f'
void Away(const FrameView& f);           // 'l'
void Offline(const FrameView& f);        // 'o'
void Profile(const FrameView& f);        // 'p'

// Messages, search and calls.
void Message(const FrameView& f);         // 'M'
void OfflineMessage(const FrameView& f);  // 'm'
void Search(const FrameView& f);          // 'S'
void CallRequest(const FrameView& f);     // 'V'
void CallSignal(const FrameView& f);      // 'v'

// Builds the friend and black-list groups of the logged-in account from the tables.
void LoadContactLists();

}  // namespace framehooks
