#pragma once
// The routines that colour a window and switch its inputs on or off, and the fonts the
// windows ask for.

#include <QFont>
#include <QWidget>

#include <cstdint>

namespace trovella {

// The launcher's, index window's and search window's background: 0x00BBGGRR, red 238,
// green 192, blue 255.
inline constexpr std::uint32_t kBackColour = 0xFFC0EE;

// Sets the background of the window and of every option button, check box, label and
// frame on it; buttons, text boxes and drop-down lists keep their colours. colour is
// 0x00BBGGRR.
void SetBackColor(QWidget* frm, std::uint32_t colour);

// Enables or disables every check box, button, text box, option button and drop-down
// list on the window; labels and frames are left alone.
void EnableControls(QWidget* frm, bool enabled);

// The named font (Tahoma, Arial) at pointSize where it is installed, else the desktop's
// sans-serif.
QFont WindowFont(const char* family, int pointSize);

} // namespace trovella
