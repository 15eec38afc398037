#pragma once
// The check of the "maximum number of extracts" box, made before a search that ends
// in a report and before the report button's report.

#include "base/Host.h"

#include <string>
#include <string_view>

namespace trovella {

struct MaxExtractsCheck {
    // False when a message was shown; the operation then ends.
    bool valid = false;
    // When valid: the limit per file, -1 for no limit.
    int maxNumExtracts = -1;
    // What the box holds afterwards: the text trimmed of spaces, emptied after a zero.
    std::string boxText;
};

// Checks the box text: blank means no limit; otherwise 1 to 4 digits with a value
// other than zero. A refusal is shown through the host with the warning icon and the
// given title (the search button's caption, or the report button's caption up to its
// first space).
MaxExtractsCheck ValidateMaxNumExtracts(std::string_view boxText, const std::string& title,
                                        Host& host);

} // namespace trovella
