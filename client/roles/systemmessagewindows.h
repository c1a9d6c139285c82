#pragma once
// The windows of the authorisation handshake and of the system messages
// (Role<SystemMessageWindows>): the request writer the add-friend reply opens, one system
// message opened in the window of its kind, and the system-message history. Until the
// feature is installed the defaults show nothing.
#include <QByteArray>
#include <cstdint>

class SystemMessageWindows {
 public:
  virtual ~SystemMessageWindows() = default;
  // The contact asks to be asked first: the authorisation-request writer for the number
  // (TTntForm6), the open one unchanged (its text kept), else a new one; shown with its
  // editor focused.
  virtual void ShowAuthRequestWindow(std::int32_t number) {}
  // One system message in its window: `kind` a SysMsgType, `time` its arrival (TDateTime),
  // `data` what the kind carries (the request text's bytes, the broadcast's zlib stream, the
  // other login's address; nothing for kinds 1 to 3).
  virtual void ShowSystemMessage(int kind, std::int32_t number, double time,
                                 const QByteArray& data) {}
  // The account's stored system messages listed anew (old ones purged), the history window
  // in front.
  virtual void ShowHistory() {}
};
