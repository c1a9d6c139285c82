/*
 * Routes the other party's command bodies to the sender or receiver by their first byte, and stops
 * both sides at the call's end.
 */
#include "client/files/filetransfer.h"

void FileTransfer::CommandReceived(const char* body, std::size_t n) {
  if (n == 0) return;
  switch (body[0]) {
    case 'F':
      if (const auto offer = FileOfferCommand::Parse(body, n)) receiver.OfferReceived(*offer);
      break;
    case 'f':
      if (const auto answer = FileAnswerCommand::Parse(body, n)) sender.AnswerReceived(*answer);
      break;
    case 'A':
      // A cancel names the side that stopped: the sender's reaches this receiver, the receiver's
      // reaches this sender.
      if (const auto cancel = FileCancelCommand::Parse(body, n)) {
        if (cancel->side == FileCancelCommand::Sender)
          receiver.SenderStopped();
        else
          sender.ReceiverStopped();
      }
      break;
    default:
      break;
  }
}

void FileTransfer::CloseAll() {
  sender.Stop();
  receiver.Stop();
}
