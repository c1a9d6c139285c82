#pragma once
// How the request writer and the incoming request send their frame: only while logged in,
// and a send that did not go out brings the window back. The server is reached through the
// send windows' port (Role<ChatSendPort>), which tests replace.
#include <QByteArray>
#include <cstdint>

class QWidget;

// Sends the frame on behalf of `window`. Not logged in: message line 95, the window stays as
// it is. Else the window is hidden while the frame goes out; when it did not go out (the
// connection then closes), message line 51 shows and the window is shown again. True when
// the frame went out.
bool SendFromWindow(QWidget* window, std::uint8_t code, const QByteArray& body);
