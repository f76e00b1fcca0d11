// The modeless "Cheat Search" window beside the main window: it draws app/CheatWindow's state and
// forwards the buttons and keys to it.
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/CheatWindow.h"
#include "ui/QtHost.h"
#include "ui/WindowPlace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class RowsModel;

class CheatSearchWindow : public QWidget {
    Q_OBJECT
  public:
    CheatSearchWindow(const CheatLinks& links, QWidget* mainWindow);
    ~CheatSearchWindow() override;

    bool isOpen() const { return !closed_; }
    void closeWithMain();
    void setLinks(const CheatLinks& links) { cheat_->SetLinks(links); }

    const CheatWindowState& state() const { return cheat_->state(); }
    CheatWindow& cheat() { return *cheat_; }
    QTableView* resultsList() const { return results_; }
    QComboBox* typeBox() const { return type_; }
    QComboBox* cmpBox() const { return cmp_; }
    QLineEdit* valueBox() const { return value_; }
    QLabel* countLabel() const { return count_; }
    QLabel* noteLabel() const { return note_; }
    QComboBox* codeFormatBox() const { return codeFormat_; }
    QLineEdit* codeValueBox() const { return codeValue_; }

    // The buttons' work, for keys and tests. A step runs aside; wait() blocks until it ended.
    void addOpenImage();
    void addFiles(const std::vector<std::string>& paths);
    void runStep(bool first);
    void runDefaultStep(); // Enter: First Scan before the first step, else Next Scan
    void undoStep();
    void newSearch();
    void cancelStep();
    void wait();
    void goToResult();
    void findReferences();
    void findPointers();
    void copyCodes();
    void appendCodes(const std::string& path);

  signals:
    // A step ended and its results are listed (or its refusal shown).
    void stepShown();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void readBoxes();
    void fillCmps();
    void refresh();
    void stepEnded();
    void showResults();
    void recordPlacement();
    std::vector<uint64_t> selectedRows() const;
    uint32_t codeFormat() const;

    QtHost host_{this}; // messages and questions over this window, not the main one
    std::unique_ptr<CheatWindow> cheat_;
    QPointer<QWidget> main_;
    bool closed_ = false, closingWithMain_ = false;
    PlacementKeeper placement_{this, [this] { recordPlacement(); }, PlacementKeeper::OnClose};

    QComboBox* type_ = nullptr;
    QComboBox* cmp_ = nullptr;
    QLineEdit* value_ = nullptr;
    QLineEdit* value2_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* anyAlign_ = nullptr;
    QListWidget* snapshots_ = nullptr;
    QListWidget* steps_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* newSearch_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* results_ = nullptr;
    RowsModel* model_ = nullptr;
    QComboBox* codeFormat_ = nullptr;
    QLineEdit* codeValue_ = nullptr;
    QLabel* note_ = nullptr;
    QTimer* timer_ = nullptr; // the progress bar's, while a step runs
};
