#pragma once
// Grid lines between the cells of a list shown as rows of cells (the system-message history):
// every cell is drawn as the style draws it, a selected row in the selection's colours of the
// skin in use, and then gets a line along its right and bottom edges. (A style sheet rule on
// the items would draw the lines as well, but it takes the items' drawing over from the
// style: a selected row then shows its text in the selection's text colour on no selection
// background, which is white on white.)
class QAbstractItemView;

void ShowGridLines(QAbstractItemView* view);
