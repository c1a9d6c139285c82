#pragma once
// The portrait pictures: face/face.ini names them, three per portrait (online, offline, away),
// and they go into three image lists whose indexes stay aligned with the portrait number of a
// user record. The program's lists (ProgramPortraits) are the ones every window that shows a
// portrait draws from: the contact bar, the message windows, the search results and the
// account windows.
#include <QString>

#include "platform/vcl/imagelist.h"

// The mask colour of every portrait list (teal).
inline constexpr quint32 kPortraitMask = 0x02808000;
// A face.ini that names more portraits than this is damaged; the rest is ignored.
inline constexpr int kMaxPortraits = 1000;

struct PortraitLoadResult {
  bool fileRead = false;  // face.ini opened and its count was a number
  int portraits = 0;      // portraits added to each list
  int placeholders = 0;   // pictures that failed to load and were replaced
};

// Reads `iniPath` (names are relative to its folder) into the three lists. A picture that
// cannot be loaded is replaced by a transparent placeholder, so index n means the same person
// in all three lists. A short file ends the reading where it ends.
PortraitLoadResult LoadPortraits(const QString& iniPath, vcl::TImageList& online,
                                 vcl::TImageList& offline, vcl::TImageList& away);

// The 16 x 16 versions of `big`'s pictures: drawn on a 32 x 32 field of the mask colour and
// scaled without smoothing, so the mask colour stays exact at the edges.
void BuildSmallPortraits(const vcl::TImageList& big, vcl::TImageList& small);

// LoadPortraits and BuildSmallPortraits in one, with each picture read the first time it is
// asked for: only face.ini is read here. The lists then hold the same pictures those two give
// (`small` the small versions of `online`'s, so `online` must outlive it). Returns the number
// of portraits.
int ListPortraits(const QString& iniPath, vcl::TImageList& online, vcl::TImageList& offline,
                  vcl::TImageList& away, vcl::TImageList& small);

// The program's portrait lists (the main window's ImageList1, 2, 3 and 9). The main window
// lists face.ini into them when it is made (ListPortraits), so that each picture is read the
// first time it is shown. Main thread only.
struct PortraitLists {
  vcl::TImageList online{QSize(32, 32)};
  vcl::TImageList offline{QSize(32, 32)};
  vcl::TImageList away{QSize(32, 32)};
  vcl::TImageList small{QSize(16, 16)};  // the online pictures at 16 x 16
};

PortraitLists& ProgramPortraits();
