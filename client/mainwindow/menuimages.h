#pragma once
// The pictures of the menus, drawn here so that no picture file is needed: the main menu's
// 24 images (ImageList4), the five languages' flags (ImageList8) and the check picture
// (image 8 of ImageList5). Each is 16 x 16.
namespace vcl {
class TImageList;
}

void DrawMainMenuImages(vcl::TImageList& list);
void DrawLanguageImages(vcl::TImageList& list);
void DrawCheckImages(vcl::TImageList& list);

// The portrait picker's page pictures (images 0, 1 and 6 of ImageList5; the others blank).
const vcl::TImageList& PortraitPageImages();
