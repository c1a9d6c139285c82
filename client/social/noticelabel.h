#pragma once
// The text label of the two notice windows (TntLabel4 of TTntForm12 and TTntForm18): a
// message line, shown as plain text and wrapped.
#include <QLabel>
#include <QPushButton>

QLabel* MakeNoticeLabel(QWidget* window, int width);
QPushButton* MakeNoticeButton(QWidget* window, const char* name, const char* text, int x);
