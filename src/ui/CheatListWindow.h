// The modeless "Cheats" window beside the main window, drawing the editor's cheat list.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "ui/WindowPlace.h"

struct Editor;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

class CheatListWindow : public QWidget {
    Q_OBJECT
  public:
    CheatListWindow(Editor& ed, QWidget* mainWindow);

    bool isOpen() const { return !closed_; }
    void closeWithMain();

    QTableWidget* cheatsList() const { return list_; }
    QLineEdit* titleBox() const { return title_; }
    QLineEdit* authorBox() const { return author_; }
    QLineEdit* descriptionBox() const { return description_; }
    QPlainTextEdit* codesBox() const { return codes_; }
    QLineEdit* buttonsBox() const { return buttons_; }
    QLabel* caption() const { return caption_; }
    QListWidget* notes() const { return notes_; }

    // The buttons' work, for keys and tests.
    void openFile(const std::string& path);
    void newCheat();
    void deleteCheat();
    bool setCodes(); // false, with the refusal shown, when the codes stay as typed
    void applyOnce();
    void save();
    void saveAs();
    // Draws the list again when it changed since it was last drawn (or always, with `force`).
    void sync(bool force = false);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    int currentRow() const;
    bool leaveRow(); // the codes typed for the row left are stored first
    void showFields();
    void storeField(QLineEdit* box, int field);
    void error(const std::string& text);
    void recordPlacement();

    Editor& ed_;
    QPointer<QWidget> main_;
    bool closed_ = false, closingWithMain_ = false, syncing_ = false;
    uint64_t drawn_ = UINT64_MAX;
    int fieldsRow_ = -1;     // the row the fields show
    std::string codesShown_; // the codes as put in the box, to tell typing from a change of the list
    PlacementKeeper placement_{this, [this] { recordPlacement(); }, PlacementKeeper::OnClose};

    QLabel* caption_ = nullptr;
    QComboBox* game_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QLineEdit* description_ = nullptr;
    QPlainTextEdit* codes_ = nullptr;
    QLineEdit* buttons_ = nullptr;
    QListWidget* notes_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* setCodes_ = nullptr;
    QTimer* timer_ = nullptr;
};
