#pragma once
// Texts that show whole whatever the fonts. The windows are laid out in twips for the
// fonts of the system they were drawn for; the fonts at hand may be wider. A label,
// button, check box, option button or drop-down list whose text does not fit its place
// grows into the free room beside it (below it, for a word-wrapped label), and where
// that room is too small its font shrinks until the text fits.
//
// The place and font the window gives a control are its described ones: each fitting
// starts from them again, so a control comes back to its place when its text gets
// shorter, and a window that moves or resizes a control (or sets its font) describes it
// anew.

class QWidget;

namespace trovella {

// Fits every control on window (and in its frames) now, and again whenever a text or a
// font changes there or the window is shown.
void KeepTextsWhole(QWidget* window);

} // namespace trovella
