#pragma once
// Small pieces the service feature's windows share.
class QLabel;
class QWidget;

// A label component of `parent` at (left, top), one line high.
QLabel* PlacedLabel(QWidget* parent, const char* name, const char* cls, const char* text, int left,
                    int top, int width);
// A fixed-size window with a close button whose caption the language may translate.
void MakeFixedWindow(QWidget* window, const char* caption, int width, int height);
// Translates the form and takes the caption the language gives it.
void TranslateWindow(QWidget* window);
