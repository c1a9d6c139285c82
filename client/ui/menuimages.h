#pragma once
// The pictures of the menus, drawn here so that no picture file is needed: the main menu's
// 24 images (ImageList4), the five languages' flags (ImageList8) and the check picture
// (image 8 of ImageList5). Each is 16 x 16.
#include <QPixmap>

namespace vcl {
class TImageList;
}

void DrawMainMenuImages(vcl::TImageList& list);
// The main menu's pictures (the main window's ImageList4), which other windows' menus show
// too; drawn when first asked for.
vcl::TImageList& MainMenuImages();
void DrawLanguageImages(vcl::TImageList& list);
void DrawCheckImages(vcl::TImageList& list);

// The small pictures of the search results (ImageList5): the flag pictures 0-9 (camera yes /
// no, idle yes / no, public address yes / no, 8 the check that every menu's checked item
// shows, 9 its empty box) and the row commands' 10 (add as friend), 13 (send message),
// 16 (view profile) and 17 (video call); the indexes between are blank.
void DrawSearchImages(vcl::TImageList& list);
const vcl::TImageList& SearchImages();
// The message manager's pictures that are no portrait: the own account's and the groups'
// folder, and a stranger's head. Each 16 x 16 on a transparent field.
QPixmap HistoryFolderPicture();
QPixmap HistoryStrangerPicture();
// The portrait picker's page pictures (images 0, 1 and 6 of ImageList5; the others blank).
const vcl::TImageList& PortraitPageImages();
