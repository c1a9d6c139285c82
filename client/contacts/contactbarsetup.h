#pragma once
// The main window's contact bar as its form sets it up: colours, fonts and sizes, and the
// three groups friends, strangers and black list, with strangers open.
class QMenu;
class TmxOutlookBar;
class TmxOutlookBarHeader;
namespace vcl {
class TImageList;
}

struct ContactBarHeaders {
  TmxOutlookBarHeader* Header1 = nullptr;  // friends, index 0
  TmxOutlookBarHeader* Header2 = nullptr;  // strangers, index 1
  TmxOutlookBarHeader* Header3 = nullptr;  // black list, index 2
};

// Configures `bar` (named mxOutlookBar1) with `images` as its strip images and creates the
// three headers (named Header1..Header3 for the translator) inside it; `headerMenu` becomes
// every header's pop-up menu.
ContactBarHeaders ConfigureContactBar(TmxOutlookBar* bar, vcl::TImageList* images,
                                      QMenu* headerMenu = nullptr);
