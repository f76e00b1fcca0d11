// Placeholder editor: an empty main window until the real one lands.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("ELF Vorpane v1.01");
    w.resize(714, 523);
    w.show();
    return app.exec();
}
