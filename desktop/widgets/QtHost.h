#pragma once
// The desktop program's Host: message boxes, labels of a window found by their control
// names, and a Yield that lets pending window events run at most every 10 ms, so that
// the engine may call it per line without slowing down.
//
// Message boxes and file and folder dialogs go through one place, so tests can answer
// them instead of a user (SetMessageAnswerer, SetDialogAnswerer).

#include "base/Host.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace trovella {

using MessageAnswerer = std::function<MsgAnswer(const std::string& text, const std::string& title,
                                                MsgIcon icon, MsgButtons buttons)>;
enum class DialogKind { OpenFile, SaveFile, Folder };
// Returns the chosen path, or "" for a cancelled dialog.
using DialogAnswerer = std::function<std::string(DialogKind kind, const std::string& title)>;

// While set (tests), messages and dialogs are answered by these instead of being shown.
void SetMessageAnswerer(MessageAnswerer answerer);
void SetDialogAnswerer(DialogAnswerer answerer);

// A modal message box over parent (may be null): text and title are engine text.
MsgAnswer ShowMessage(QWidget* parent, const std::string& text, const std::string& title,
                      MsgIcon icon, MsgButtons buttons);

// File and folder dialogs; paths in the file system's encoding, "" when cancelled. filter
// is a Qt name filter ("Index files (*_index.trvl)").
std::string ChooseOpenFile(QWidget* parent, const std::string& title, const std::string& filter,
                           const std::string& proposed);
// Several files at once; none when cancelled. A test's answerer answers it as an open
// dialog, with the paths separated by line feeds.
std::vector<std::string> ChooseOpenFiles(QWidget* parent, const std::string& title,
                                         const std::string& filter, const std::string& start);
std::string ChooseSaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                           const std::string& proposed);
std::string ChooseFolder(QWidget* parent, const std::string& title, const std::string& start);

// Lets pending window events run when at least 10 ms have passed since the last time.
void YieldToWindows();

// The object name of the control that shows a field in the module windows (the names are
// the windows' stable handles for tests and automation).
QString ControlNameOf(Field field);

// The index run's progress bar and the label of the time it still takes.
inline constexpr const char* kRunProgressBar = "prgIndexRun";
inline constexpr const char* kTimeLeftLabel = "lblTimeLeft";

class QtHost : public Host {
public:
    // A field is shown in the window's child control of the name ControlNameOf gives:
    // a label, a text box or a button's caption; a window without it ignores the field.
    explicit QtHost(QWidget* window) : window_(window) {}

    void Yield() override { YieldToWindows(); }
    MsgAnswer Message(const std::string& text, const std::string& title, MsgIcon icon,
                      MsgButtons buttons) override;
    void SetLabel(Field field, const std::string& text) override;
    // Shows the run's share of bytes in the window's kRunProgressBar and the time left in
    // its kTimeLeftLabel, when it has them; the window hides both when the run ends.
    void Progress(const RunProgress& progress) override;

private:
    QPointer<QWidget> window_;
};

} // namespace trovella
