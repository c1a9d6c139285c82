#pragma once
// Buttons whose texts a translation or a skin may make longer than the width their window
// gives them, where there is room beside them: a button grows to what its whole text needs in
// its own font. One alone is never narrower than its window made it; in a row, one that needs
// less gives room to those that need more. Kept on each change of language, font or skin;
// where the room runs out, the text fitter (textfitter.h) takes over.
// Main thread only.
#include <QList>

class QAbstractButton;

// A button in a layout, which places it: its width follows its text.
void GrowWithText(QAbstractButton* button);
// A row of buttons in fixed places, from the first one's left edge to the last one's right
// edge: a button whose text needs more than its width takes the free room before the row
// (from x `freeFrom` on, where it is given), then that after it (up to x `freeTo`, where it
// is given), then room from those that need less; the gaps between the buttons are kept.
void ShareRowByText(const QList<QAbstractButton*>& row, int freeFrom = -1, int freeTo = -1);
