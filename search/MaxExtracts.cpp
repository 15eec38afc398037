/*
 * Checks the maximum-extracts box text: blank is accepted as no limit, and anything else must be
 * one to four digits with a value other than zero. Each refusal is shown through the host and
 * leaves valid false.
 */
#include "search/MaxExtracts.h"

#include "base/NumberFormat.h"
#include "base/Strings.h"

namespace trovella {

MaxExtractsCheck ValidateMaxNumExtracts(std::string_view boxText, const std::string& title,
                                        Host& host) {
    MaxExtractsCheck check;
    check.boxText = std::string(TrimSpaces(boxText));
    if (check.boxText.empty()) {
        check.valid = true;
        return check;
    }
    // The four-digit cap keeps the value at most 9999, well within int for stoi.
    if (!IsWholeNumber(check.boxText, false, false) || check.boxText.size() > 4) {
        host.Message("Invalid input for maximum number of extracts.\r\n"
                     "Enter the maximum number of extracts to be displayed\r\n"
                     "in the report or leave blank if no limit.",
                     title, MsgIcon::Exclamation, MsgButtons::Ok);
        return check;
    }
    check.maxNumExtracts = std::stoi(check.boxText);
    // Catches zeros such as "0" or "0000", which pass the digit check; the box text is cleared so
    // the box shows empty afterwards.
    if (check.maxNumExtracts == 0) {
        host.Message("The maximum number of extracts cannot be zero.", title, MsgIcon::Exclamation,
                     MsgButtons::Ok);
        check.boxText.clear();
        return check;
    }
    check.valid = true;
    return check;
}

} // namespace trovella
