// trovella: the desktop program. The launcher starts first; a failed load of the
// program texts has shown its message and ends the program.

#include "desktop/launcher/LauncherWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovella"));
    trovella::LauncherWindow launcher;
    if (!launcher.Startup())
        return 1;
    return QApplication::exec();
}
