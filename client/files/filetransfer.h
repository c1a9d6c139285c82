#pragma once
// Both sides of the file transfer of one client, and the reading of what the other party
// sends them: the commands 'F', 'f' and 'A' and the file's chunks. The program has one
// (TheFileTransfer()); tests join two through links of their own. Main thread only.
#include <cstddef>

#include "client/files/filereceiver.h"
#include "client/files/filesender.h"

class FileTransfer {
 public:
  FileTransfer(FileLink& link, FileUi& ui) : sender(link, ui), receiver(link, ui) {}

  // A command's body as the other party sent it; bodies of the wrong length are dropped.
  void CommandReceived(const char* body, std::size_t n);
  // A chunk's bytes (dropped unless a file is being received).
  void ChunkReceived(const char* data, std::size_t n) { receiver.ChunkReceived(data, n); }
  // The end of the call (or the close of the call window): windows and questions closed,
  // through their close handlers.
  void CloseAll();

  FileSender sender;
  FileReceiver receiver;
};

// The program's transfer, on the call's peer session and the windows.
FileTransfer& TheFileTransfer();
