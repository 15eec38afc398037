// trovella: the desktop program. The launcher starts first; a failed load of the
// program texts has shown its message and ends the program.

#include "desktop/launcher/LauncherWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovella"));
    // The desktop entry's name ties the windows to the menu entry and its icon (Wayland
    // reads it as the application id).
    QGuiApplication::setDesktopFileName(QStringLiteral(TROVELLA_APP_ID));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    trovella::LauncherWindow launcher;
    if (!launcher.Startup())
        return 1;
    return QApplication::exec();
}
