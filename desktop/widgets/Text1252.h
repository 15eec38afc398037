#pragma once
// The window boundary: engine text (Windows-1252) and paths (the file system's
// encoding) to and from QString. Paths never pass through the 1252 codec.

#include <QString>

#include <string>

namespace trovella {

QString FromEngine(const std::string& text);
// Characters that Windows-1252 cannot hold become '?'.
std::string ToEngine(const QString& text);

QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

// Engine text for a text box: CR LF (and a lone CR) become the box's line feed, and a
// character beyond 1252 that shown text carries as "&#N;" becomes itself.
QString ForTextBox(const std::string& text);

} // namespace trovella
