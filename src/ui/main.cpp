// The editor's start-up: settings, the main window at its saved place, and a file named on the
// command line opened as Open would.
#include "app/Process.h"
#include "app/MainCommands.h"
#include "core/image/Settings.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ELF Vorpane"));
    QApplication::setDesktopFileName(QStringLiteral("vorpane"));
    QStringList args = QApplication::arguments();
    if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) {
        std::printf("Usage: vorpane [FILE]\nOpens FILE in the mode in force, as File > Open does.\n");
        return 0;
    }
    INIFile = DefaultINIFile();
    LoadProcessSettings();
    MainWindow w;
    w.ShowAtSavedPlace();
    if (args.size() > 1) OpenPath(w.editor(), args[1].toStdString(), 0);
    return app.exec();
}
