#pragma once
// Buttons and check boxes keep the sizes their windows give them, in every language and
// skin. Where a text does not fit its control in the font the control would have, the control
// draws it in a font that does (richedit::FontThatFits: the named face's condensed cut or an
// installed stand-in, at the largest size that holds it); where none is small enough, the
// smallest is taken and the whole text is in the tooltip. The check runs before a control
// paints, so a new text (a translation, the presence on the status button) or a skin's
// padding is met at once, and the control goes back to its own font when the text fits again.
// Main thread only.
class QAbstractButton;

// Puts the check on the application (once).
void InstallTextFitter();
// The check for one control, as it runs before the control paints.
void FitButtonText(QAbstractButton* button);
// The width `button` needs to show its whole text in its own font (the one it has when the
// check has not put a font of its own on it); -1 for a control that paints itself.
int WidthForText(QAbstractButton* button);
