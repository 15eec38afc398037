// Names and texts as trvl writes them: escaped on a terminal, byte for byte elsewhere.

#include "cli/TerminalText.h"
#include "cli/Commands.h"

#include "base/ProgramTexts.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace trovella::cli {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(TerminalText, EscapesControlsAndBytesThatAreNoUtf8OnlyOnATerminal) {
    const struct {
        std::string text;
        TextEncoding encoding;
        std::string terminal, piped;
    } cases[] = {
        // Names: the bytes as they are, or each control and stray byte escaped.
        {"a\x1b[31mb", TextEncoding::Native, "a\\x1b[31mb", "a\x1b[31mb"},
        {"t\tn\nr\r\x7f\x01", TextEncoding::Native, "t\\tn\\nr\\r\\x7f\\x01", "t\tn\nr\r\x7f\x01"},
        {"b\xff\xfe.txt", TextEncoding::Native, "b\\xff\\xfe.txt", "b\xff\xfe.txt"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84", TextEncoding::Native,
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x84"},
        // Cut, overlong and surrogate sequences are no UTF-8.
        {"\xc3 \xc0\xaf \xed\xa0\x80", TextEncoding::Native, "\\xc3 \\xc0\\xaf \\xed\\xa0\\x80",
         "\xc3 \xc0\xaf \xed\xa0\x80"},
        // A C1 control written in UTF-8 (U+009B, the one-character escape sequence).
        {"x\xc2\x9b"
         "2J",
         TextEncoding::Native, "x\\u009b2J",
         "x\xc2\x9b"
         "2J"},
        {"dir\\name", TextEncoding::Native, "dir\\name", "dir\\name"},
        // Engine text: CR LF is its line break; a lone CR or LF and the other controls
        // are escaped; the bytes 1252 leaves undefined are C1 controls.
        {"one\r\ntwo\x1b]0;x\x07\r\n", TextEncoding::Windows1252, "one\ntwo\\x1b]0;x\\x07\n",
         "one\ntwo\x1b]0;x\x07\n"},
        {"a\rb\nc\td", TextEncoding::Windows1252, "a\\rb\\nc\\td", "a\rb\nc\td"},
        {"Caf\xe9 \x80 \x9d", TextEncoding::Windows1252, "Caf\xc3\xa9 \xe2\x82\xac \\u009d",
         "Caf\xc3\xa9 \xe2\x82\xac \xc2\x9d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        EXPECT_EQ(ShownText(c.text, c.encoding, true), c.terminal);
        EXPECT_EQ(ShownText(c.text, c.encoding, false), c.piped);
    }
}

// What run writes to the stream of fd (1 or 2) while that stream is a terminal.
std::string OnTerminal(int fd, const std::function<void()>& run) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode); // no LF to CR LF: the bytes as written
    tcsetattr(slave, TCSANOW, &mode);
    std::string got;
    // Read while the command writes, so that a full terminal buffer cannot block it; the
    // read fails once the last descriptor of the terminal is closed.
    std::thread reader([&] {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    });
    std::FILE* stream = fd == 1 ? stdout : stderr;
    std::fflush(stream);
    const int saved = dup(fd);
    dup2(slave, fd);
    close(slave);
    run();
    std::fflush(stream);
    dup2(saved, fd);
    close(saved);
    reader.join();
    close(master);
    return got;
}

// A tree whose file names hold an escape sequence, a tab and a byte that is no UTF-8.
struct OddNames {
    TempDir dir;
    std::string top = dir / "top";
    std::string out = dir / "out";
    OddNames() {
        fs::create_directories(top);
        fs::create_directories(out);
        for (const char* name : {"b\xff.txt", "red\x1b[31m.txt", "tab\there.txt"})
            dir.Write(std::string("top/") + name, "alpha\r\n");
    }
    Args Options() const {
        return {"--name", "proj", "--title",    "T", "--top",  top,
                "--out",  out,    "--min-size", "0", "--quiet"};
    }
};

TEST(TerminalText, NamesOnATerminalAreEscapedAndPipedOutputKeepsTheBytes) {
    OddNames t;
    ASSERT_EQ(LoadProgramTexts("trvl.dat").message(), "");
    const std::string closing =
        ShownText(GetText(TextId::ThatsAll), TextEncoding::Windows1252, true);
    const Args listFiles = {"--top", t.top, "--min-size", "0"};

    testing::internal::CaptureStderr();
    const std::string listed = OnTerminal(1, [&] { EXPECT_EQ(ListFiles(listFiles), 0); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The walk's numbered lines and the sorted list show the names alike.
    EXPECT_EQ(listed, "1. b\\xff.txt\n2. red\\x1b[31m.txt\n3. tab\\there.txt\n\n"
                      "b\\xff.txt\nred\\x1b[31m.txt\ntab\\there.txt\n\n" +
                          closing + "\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(ListFiles(listFiles), 0);
    const std::string piped = testing::internal::GetCapturedStdout();
    EXPECT_NE(piped.find("\nb\xff.txt\nred\x1b[31m.txt\ntab\there.txt\n"), std::string::npos)
        << piped;
    EXPECT_EQ(piped.find("1. b\xff.txt\n"), 0u) << piped;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(Index(t.Options()), 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    const std::string index = t.out + "/proj_index.trvl";

    testing::internal::CaptureStderr();
    const std::string list = OnTerminal(1, [&] { EXPECT_EQ(List({index, "--by-folder"}), 0); });
    const std::string search = OnTerminal(1, [&] {
        EXPECT_EQ(Search({index, "--top", t.top, "alpha"}), 0);
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(list.find("\nb\\xff.txt\nred\\x1b[31m.txt\ntab\\there.txt\n"), std::string::npos)
        << list;
    EXPECT_NE(search.find("\n" + t.top + "/b\\xff.txt\n"), std::string::npos) << search;
    EXPECT_NE(search.find("\n" + t.top + "/red\\x1b[31m.txt\n"), std::string::npos) << search;
    EXPECT_NE(search.find("\n" + t.top + "/tab\\there.txt\n"), std::string::npos) << search;
    for (const std::string& shown : {listed, list, search})
        EXPECT_EQ(shown.find_first_of(std::string("\x1b\t\xff\r?", 5)), std::string::npos) << shown;

    // Piped, the search writes each path's bytes as they are.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Search({index, "--top", t.top, "alpha"}), 0);
    const std::string searched = testing::internal::GetCapturedStdout();
    EXPECT_NE(searched.find("\n" + t.top + "/b\xff.txt\n\n"), std::string::npos) << searched;
}

TEST(TerminalText, MessagesOnATerminalAreEscaped) {
    OddNames t;
    const std::string out = t.dir / "o\x1b]0;owned\x07";
    fs::create_directories(out);
    Args options = t.Options();
    options[7] = out;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(Index(options), 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();

    // Asked again without --yes: the question names the index file.
    testing::internal::CaptureStdout();
    const std::string err = OnTerminal(2, [&] { EXPECT_EQ(Index(options), 1); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(err, "An index file " + t.dir / "o\\x1b]0;owned\\x07" +
                       "/proj_index.trvl exists.  Overwrite this?\n");

    // A usage error echoes the argument.
    testing::internal::CaptureStdout();
    const std::string usage = OnTerminal(2, [&] { EXPECT_EQ(Index({"--\x1b[2J"}), 2); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(usage.rfind("trvl: unknown option '--\\x1b[2J'\n", 0), 0u) << usage;
}

// The progress line is cut to the terminal's width in characters, never inside one.
TEST(TerminalText, LinesAreCutToColumnsBetweenCharacters) {
    const struct {
        std::string text;
        std::size_t columns;
        std::string cut;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"caf\xc3\xa9s", 4, "caf\xc3\xa9"},              // é is one character of two bytes
        {"\xe2\x82\xac\xe2\x82\xac", 1, "\xe2\x82\xac"}, // € of three
        {"", 0, ""},
        {"a", 0, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        CutToColumns(text, c.columns);
        EXPECT_EQ(text, c.cut) << c.text << " to " << c.columns;
    }
}

} // namespace
} // namespace trovella::cli
