#pragma once
// Numbers as the user reads them.

#include <string>

namespace trovella {

// The thousands separator of the user's locale; "," when the locale has none.
std::string ThousandsSeparator();

// n in decimal with digit grouping ("1,954"), no decimals.
std::string GroupDigits(long long n);

// The plain number-to-text conversion of messages: a leading space when n is not
// negative (" 12", "-3").
std::string Str(long long n);

} // namespace trovella
