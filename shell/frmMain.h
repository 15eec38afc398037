#pragma once
// The launcher: the program's first window and its hub. It loads the program texts,
// introduces the program, calls up the index and search modules, and holds the shared
// control state that the module windows read and write.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace trovella {

class frmIndexMain;
class frmSearchMain;

class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // The launcher of the running program, or null before it exists.
    static frmMain* Instance();

    // Start-up in the launcher's order: program texts, the application-wide values,
    // caption, introduction, colour; then the window is shown. False when the program
    // texts could not be loaded: the message has been shown and the program must end.
    bool Startup();

    // Shared control state of the modules.
    bool blnStartupCompleted = false;
    bool blnQuit = false;
    bool blnIndexModuleToSearchModule = false;
    std::string strTopFolder; // file system encoding
    std::string strIndexFile; // file system encoding
    std::string strProgramTextFile;
    // Where start-up looks for the program-text file; empty means the program's folder.
    std::string programTextFolder;

    // The module windows, created on first use.
    frmIndexMain& IndexWindow();
    frmSearchMain& SearchWindow();

    // What ends the program (Quit, the close box); tests replace it.
    std::function<void()> endProgram;

    QPlainTextEdit* txbIntro;
    QPushButton* cmdIndexModule;
    QPushButton* cmdSearchModule;
    QPushButton* cmdHelp;
    QPushButton* cmdQuit;
    QPushButton* cmdX;
    QLabel* lblQuillonSystems;
    QLabel* lblWebAddress;

    void cmdIndexModule_Click();
    void cmdSearchModule_Click();
    void cmdHelp_Click();
    void cmdQuit_Click();
    void lblQuillonSystems_Click();
    // Each time the launcher becomes active: goes on to the search module after a
    // switch from the index module.
    void Form_Activate();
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

    QPointer<frmIndexMain> index_;
    QPointer<frmSearchMain> search_;
};

} // namespace trovella
