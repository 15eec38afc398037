#pragma once
// The user-manual link at the foot of the module windows: "Online user manual:" and the
// address from the program texts, which a click opens in the browser; and the launcher's
// way to the manual beside the program.

#include <QLabel>

#include <string>

namespace trovella {

// Makes userManualLabel and userManualURLLabel of window show shown and open address
// (program text, resolved by ManualAddress) when clicked.
void SetManualLink(QWidget* window, QLabel* userManualLabel, QLabel* userManualURLLabel,
                   const std::string& shown, const std::string& address);

// Opens the shipped user manual (UserManualFile) in the web browser; when none can be
// started, or the manual is missing, a message over window, titled title, tells where
// the manual is.
void OpenUserManual(QWidget* window, const std::string& title);

} // namespace trovella
