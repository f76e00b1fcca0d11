// The editor's start-up: settings, the main window at its saved place, and a file named on the
// command line opened as Open would.
#include "BuildVersion.h"
#include "app/MainCommands.h"
#include "app/Process.h"
#include "core/image/Settings.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

// Exit status of a run that only printed: a write that failed is a failure.
static int Printed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "Unable to write to standard output.\n");
    return 1;
}

int main(int argc, char** argv) {
    // Answered before the toolkit starts: these need no display.
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::printf("Usage: vorpane [FILE]\nOpens FILE in the mode in force, as File > Open does.\n"
                    "'vorpane --version' prints the version.\n");
        return Printed();
    }
    if (argc > 1 && !std::strcmp(argv[1], "--version")) {
        std::printf("vorpane %s\n", VORPANE_VERSION_TEXT);
        return Printed();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ELF Vorpane"));
    QApplication::setApplicationVersion(QStringLiteral(VORPANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vorpane"));
    QStringList args = QApplication::arguments();
    INIFile = DefaultINIFile();
    LoadProcessSettings();
    MainWindow w;
    w.ShowAtSavedPlace();
    if (args.size() > 1) OpenPath(w.editor(), args[1].toStdString(), 0);
    return app.exec();
}
