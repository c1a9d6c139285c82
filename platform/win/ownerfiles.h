#pragma once
// Files and folders that only their owner may read: the tables, the settings, the registry's
// files and the keys. They are made owner-only from the start (a file readable for a moment
// can be opened then and read later), and files an earlier build left readable to others are
// narrowed when the program opens them.
//
// A link is never followed here: what it points at is not the program's to change.
#include <QString>

namespace win {

// Takes the group's and others' bits from the file or folder at `path` when it is this user's;
// a link, another user's file and a missing one are left as they are. True when `path` is
// owner-only afterwards or does not exist.
bool NarrowToOwner(const QString& path);

// NarrowToOwner for `folder` and for every file directly in it (not below its sub-folders).
void NarrowFolderToOwner(const QString& folder);

// Makes `folder` with its missing parents, each one it makes 0700. True when it is a folder
// afterwards (one that was there keeps its mode).
bool MakeOwnerFolder(const QString& folder);

// Creates `path` as a new empty file of mode 0600. False when it cannot be made or something
// is there already (a link there is not followed).
bool CreateOwnerFile(const QString& path);

// Points the settings that Qt keeps for itself (what its file dialogs remember: the folders
// visited, the view) at `folder` for this process, instead of a file beside every other Qt
// program's settings that every user can read: the folder is made owner-only, and so is the
// settings file before Qt first writes it (Qt keeps a file's mode when it rewrites it).
void KeepToolkitSettingsIn(const QString& folder);

}  // namespace win
