#pragma once
// The narrow interface between the engine and its surroundings. The engine never
// touches a window: it asks its host to let pending events run, to show a message
// and to update a progress label. The desktop program, the command line and the
// tests each provide their own host.
//
// Every text crossing this interface is Windows-1252 (the engine's text type).

#include <string>
#include <string_view>

namespace trovella {

enum class MsgIcon { None, Critical, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Flags that a host sets (from inside Yield(), or before a run) and that long
// loops test after every file, line or word.
struct RunControl {
    bool stop = false;  // the operation's own stop request (a stop button)
    bool abort = false; // the application-wide request to leave (a module was quit)

    bool StopRequested() const { return stop || abort; }
};

// How far an index run has come: its files and their bytes, and the time it expects to
// take still.
struct RunProgress {
    long long filesDone = 0, files = 0;
    double bytesDone = 0, bytes = 0;
    double secondsLeft = -1; // -1 while it is too early to tell
};

// The places where the engine shows progress and results. Each window maps the fields it
// has to its own controls; trvl shows those a terminal needs; a field that a host does
// not have is ignored.
enum class Field {
    IndexRunButton,      // the index run's button: its caption follows the run
    TotalNumFiles,       // the counting pass's result: how many files
    TotalFileSize,       // ... and how many kilobytes
    NowProcessingFile,   // what the run is doing
    CurrentFile,         // the file being indexed; at the end, the run's result line
    DifferentWordsFound, // the distinct words found so far
    SearchResults,       // the search window's results box, its whole text
    SearchButton,        // the Search button: its caption follows the search
    ReportButton,        // the HTML report's button: its caption follows the report
    NumFilesFound,       // the count line of a search
    IndexTitle,          // the loaded index's title
    SearchableWords,     // the loaded index's word and file counts
};

class Host {
public:
    virtual ~Host() = default;

    // Lets pending user-interface events run. Called often (per line, per file);
    // hosts throttle it themselves.
    virtual void Yield() = 0;

    // Shows a message box and returns the button the user chose.
    virtual MsgAnswer Message(const std::string& text, const std::string& title, MsgIcon icon,
                              MsgButtons buttons) = 0;

    // Shows text in a progress or status field.
    virtual void SetLabel(Field field, const std::string& text) = 0;

    // How far an index run has come, for hosts that draw a progress bar; the labels
    // carry the same news in words.
    virtual void Progress(const RunProgress& /*progress*/) {}
};

// A host that ignores everything: for callers that need no user interface.
class NullHost : public Host {
public:
    void Yield() override {}
    MsgAnswer Message(const std::string&, const std::string&, MsgIcon,
                      MsgButtons buttons) override {
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    void SetLabel(Field, const std::string&) override {}
};

} // namespace trovella
