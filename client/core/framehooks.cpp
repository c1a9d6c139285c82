#include "client/core/framehooks.h"

namespace framehooks {

void OnlineAlert(const FrameView&) {}
void FriendList(const FrameView&) {}
void BlackList(const FrameView&) {}
void AuthRequest(const FrameView&) {}
void AuthRefused(const FrameView&) {}
void AddFriend(const FrameView&) {}
void UserInfo(const FrameView&) {}
void Online(const FrameView&) {}
void ToStrangers(const FrameView&) {}
void AuthAccepted(const FrameView&) {}
void UserNotice(const FrameView&) {}
void ToBlackList(const FrameView&) {}
void AuthAnswer(const FrameView&) {}
void FriendRemoved(const FrameView&) {}
void Away(const FrameView&) {}
void Offline(const FrameView&) {}
void Profile(const FrameView&) {}

void Message(const FrameView&) {}
void OfflineMessage(const FrameView&) {}
void Search(const FrameView&) {}
void CallRequest(const FrameView&) {}
void CallSignal(const FrameView&) {}

void LoadContactLists() {}

}  // namespace framehooks
