#pragma once
// The messages of the browser and file launches, worded for the desktop program's
// message boxes (Windows-1252).

#include <string>

namespace trovella {

// Shell-style failure codes that the launches can report on this platform.
inline constexpr int kLaunchFileNotFound = 2;
inline constexpr int kLaunchOutOfMemory = 8;
inline constexpr int kLaunchNoAssociation = 31;

inline constexpr const char* kBrowserLaunchTitle = "Cannot launch web browser";

// "Error launching web browser, error code = N." and, for codes 31, 8 and 2, a second
// part after a blank line. url is Windows-1252.
std::string BrowserLaunchError(int code, const std::string& url);

// "Error opening file PATH." and the hint on the next line; path is in the file system's
// encoding.
std::string OpenFileError(const std::string& path);

} // namespace trovella
