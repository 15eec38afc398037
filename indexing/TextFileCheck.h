#pragma once
// The look at the first bytes of a file that tells a text file from a binary one and
// how its lines end.
//
// Normally only the first 8192 bytes are examined: the file is read in chunks of 16384
// bytes, of which the first 8192 are examined, and reading goes on only while a chunk
// holds bytes that are ignored (0, 254, 255: the padding of UTF-16 texts and the like).
// A file is binary when more than 0.1 per cent of the examined bytes that are not
// ignored are control characters other than tab, backspace, form feed, CR and LF.

#include "documents/DocumentText.h"
#include "text/FileEncoding.h"

#include <string>
#include <string_view>

namespace trovella {

// Line modes: how a text file's lines end.
inline constexpr int kLineModeCrLf = 1; // CR LF, or no line end at all
inline constexpr int kLineModeLf = 2;   // LF only
inline constexpr int kLineModeCr = 3;   // CR only

// How a file accepted by the check is read: its line mode and its encoding, or, for a
// document taken by its kind, that kind (line mode 1: its text has CR LF line ends).
struct TextFileType {
    int lineMode = 0;
    FileEncoding encoding = FileEncoding::Windows1252;
    DocumentKind document = DocumentKind::None;
};

// Results of the check that reject a file.
inline constexpr int kTextFileMissing = -1;   // nothing at the path
inline constexpr int kTextFileEmpty = -2;     // 0 bytes, or nothing could be read
inline constexpr int kTextFileReadError = -3; // cannot be opened or read, or not a file
inline constexpr int kTextFileBinary = 0;     // too many control characters

// The file's line mode (1, 2 or 3), or one of the rejecting results above. Never
// blocks on a named pipe or device: anything but a regular file (symbolic links
// followed) gives kTextFileReadError. encoding, when given, gets how the file is to be
// read (DetectEncoding over the examined part; Windows-1252 for a rejected file). A
// UTF-16 file is judged by its characters, any other by its bytes.
int ClassifyTextFile(const std::string& path, FileEncoding* encoding = nullptr);

// The same check, also counting the special letters of the examined part, read in its
// encoding, once its character entities are decoded: characters with code 192 or
// above except 215, 247, 254 and 255 (Windows-1252), and in a UTF-8 or UTF-16 file
// every letter that 1252 lacks. specialShare gets their number x 100 / the decoded
// length in characters (0 when that is 0), differentSpecial the number of different
// ones. A byte order mark is not counted. Both are 0 when the result is not a line mode.
int ClassifyTextFile(const std::string& path, double& specialShare, int& differentSpecial,
                     FileEncoding* encoding = nullptr);

// The same count over the start of a text in hand (engine text, such as a document's),
// as much of it as the check examines of a file.
void CountSpecialLetters(std::string_view text, double& specialShare, int& differentSpecial);

} // namespace trovella
