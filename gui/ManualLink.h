#pragma once
// The user-manual link at the foot of the module windows: "Online user manual:" and the
// address from the program texts, which a click opens in the browser.

#include <QLabel>

#include <string>

namespace trovella {

// Makes lblUserManual and lblUserManualURL of window show shown and open address
// (program text, resolved by ManualAddress) when clicked.
void SetManualLink(QWidget* window, QLabel* lblUserManual, QLabel* lblUserManualURL,
                   const std::string& shown, const std::string& address);

} // namespace trovella
