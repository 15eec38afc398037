#pragma once
// Numbers as the user reads them.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovella {

// The thousands separator of the user's locale; "," when the locale has none.
std::string ThousandsSeparator();

// n in decimal with digit grouping ("1,954"), no decimals.
std::string GroupDigits(long long n);

// The plain number-to-text conversion of messages: a leading space when n is not
// negative (" 12", "-3").
std::string Str(long long n);

// A size in kilobytes, rounded up, with digit grouping: "0 KB", "1 KB" for 1 to 1024
// bytes, "1,954 KB" for 2,000,000 bytes. A negative size counts as 0.
std::string FormatKB(std::int64_t bytes);

// A size as bytes, KB or MB (1024 as the step): "0 bytes", "1 bytes", "1.5 KB",
// "3.0 MB". KB and MB carry `decimals` decimals (0 to 9; rounded half away from zero)
// and digit grouping; bytes are plain digits. A value that is not a finite number
// gives "0 bytes". The decimal point is "." unless the user's thousands separator is
// itself ".", in which case it is ",".
std::string FormatSize(double bytes, int decimals);

// Whether the text, trimmed of spaces, is a whole number: digits only, with one
// leading "+" or "-" when allowSign and commas anywhere when allowCommas. The empty
// text is not; a lone sign is when allowSign.
bool IsWholeNumber(std::string_view text, bool allowSign, bool allowCommas);

} // namespace trovella
