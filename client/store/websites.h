#pragma once
// The product's two web sites: the product site (home page, version history, questions,
// manual) and the chat site. Their hosts are configuration: the environment values
// TOLBRIN_WEB_SITE and TOLBRIN_CHAT_SITE (a scheme and host, such as https://example.org),
// with the product's own sites when they are unset. The paths are fixed.
#include <QByteArray>

// The product site's address of `path` ("/" for the home page).
QByteArray ProductPage(const char* path);
QByteArray ChatPage();
