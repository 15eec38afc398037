#pragma once
// Opening an address in the web browser and a file with the program of its type, through
// the desktop's opener. Failures are shown through the host with the launch messages.

#include "base/Host.h"

#include <QUrl>

#include <functional>
#include <string>

namespace trovella {

// Tests replace the desktop's opener; it returns whether the desktop took the address.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

// Opens url (engine text: a web address, a file: URL or a local path) in the browser.
// A file-system path whose name Windows-1252 cannot hold must come as FileUrl(path). A
// local file that does not exist is reported as "file not found", an address the desktop
// has no program for as "no program associated".
void LaunchBrowser(const std::string& url, Host& host);

// Opens the file at path (file system encoding) with the program of its type; true when
// the desktop took it. On failure the message is shown when showError is set.
bool OpenFile(const std::string& path, bool showError, Host& host);

// The percent-encoded file: URL of a path (file system encoding): plain ASCII, so it
// passes through engine text unchanged.
std::string FileUrl(const std::string& path);

// A user-manual address from the program texts: a relative path is taken as a file in
// the program's data folder and becomes its file: URL; anything else is returned unchanged.
std::string ManualAddress(const std::string& text);

} // namespace trovella
