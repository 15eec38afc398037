#pragma once
// The launcher: the program's first window and its hub. It loads the program texts,
// introduces the program, calls up the index and search modules, and holds the shared
// control state that the module windows read and write.

#include "desktop/widgets/ProgramSession.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace trovella {

class IndexWindow;
class SearchWindow;

class LauncherWindow : public QWidget {
    Q_OBJECT
public:
    LauncherWindow();
    ~LauncherWindow() override;

    // The launcher of the running program, or null before it exists.
    static LauncherWindow* Instance();

    // Start-up in the launcher's order: program texts, the application-wide values,
    // caption, introduction, colour; then the window is shown. False when the program
    // texts could not be loaded: the message has been shown and the program must end.
    bool Startup();

    // What the module windows share with the launcher.
    ProgramSession session;
    // Where start-up looks for the program-text file; empty means the program's data folder.
    std::string programTextFolder;

    // The module windows, created on first use.
    IndexWindow& IndexModule();
    SearchWindow& SearchModule();

    // What ends the program (Quit, the close box); tests replace it.
    std::function<void()> endProgram;

    QPlainTextEdit* introEdit;
    QPushButton* indexModuleButton;
    QPushButton* searchModuleButton;
    QPushButton* helpButton;
    QPushButton* quitButton;
    QPushButton* xButton;
    QLabel* quillonSystemsLabel;
    QLabel* webAddressLabel;

    void OpenIndexModule();
    void OpenSearchModule();
    void ShowUserManual();
    void QuitProgram();
    void OpenWebSite();
    // Each time the launcher becomes active: goes on to the search module after a
    // switch from the index module.
    void RefreshOnActivation();
    // A module window has closed: loops still running in it stop, and the launcher shows
    // again (and goes on to the search module after a switch).
    void ModuleClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetMainCaption();

    QPointer<IndexWindow> index_;
    QPointer<SearchWindow> search_;
};

} // namespace trovella
