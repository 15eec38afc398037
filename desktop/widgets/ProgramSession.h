#pragma once
// What the launcher shares with the windows it calls up, without their knowing the
// launcher: the flags of a quit or a switch between modules, what the index module hands
// on to the search module, and the main window that gives them their icon and the pop-up
// its place. The launcher owns the one session and makes it current.

#include <functional>
#include <string>

class QWidget;

namespace trovella {

struct ProgramSession {
    bool startupCompleted = false;
    // Loops still running in a module window stop (the module is closing or switching).
    bool quitRequested = false;
    // The index module has handed over to the search module.
    bool switchToSearchModule = false;
    std::string topFolder; // file system encoding
    std::string indexFile; // file system encoding
    std::string programTextFile;
    // The launcher window; null while there is none.
    QWidget* mainWindow = nullptr;
    // A module window has closed: the launcher shows again.
    std::function<void()> moduleClosed;

    // The session of the running program, or null before the launcher exists.
    static ProgramSession* Current();
    static void MakeCurrent(ProgramSession* session);
};

} // namespace trovella
