#pragma once
// The pictures of the commands in the program's pop-up menus that have no pictures of their
// own in an image list of their window: presence, the contact commands, the contact bar's
// views and the editing commands. Drawn here on a transparent field, 16 x 16 each, one per
// command, so that a user finds a command by its look as well as its caption.
class QAction;
class QMenu;
namespace vcl {
class TImageList;
}

enum class CommandPicture {
  Online,
  Invisible,
  Away,
  Offline,
  Message,
  VideoChat,
  Profile,
  History,
  AddFriend,
  ToStrangers,
  ToBlackList,
  SmallIcons,
  LargeIcons,
  AddUser,
  AddGroup,
  OnlineOnly,
  RemoveFromGroup,
  Rename,
  Cut,
  Copy,
  Paste,
  CopyRecord,
  DeleteRecord,
  Count
};

const vcl::TImageList& CommandPictures();
// Gives `menu` these pictures (once) and `item` the one named.
void ShowCommandPicture(QMenu* menu, QAction* item, CommandPicture picture);
