// The modeless "Cheat Search" window beside the main window.
#pragma once
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "app/CheatWindow.h"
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
    void setLinks(const CheatLinks& links) { links_ = links; }

    const CheatWindowState& state() const { return state_; }
    CheatWindowState& state() { return state_; }
    QTableView* resultsList() const { return results_; }
    QComboBox* typeBox() const { return type_; }
    QComboBox* cmpBox() const { return cmp_; }
    QLineEdit* valueBox() const { return value_; }
    QLabel* countLabel() const { return count_; }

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
    void copyCodes();
    void appendCodes(const std::string& path);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void readBoxes();
    void fillCmps();
    void refresh();
    void poll();
    void recordPlacement();
    std::vector<uint64_t> selectedRows() const;
    void error(const std::string& text);

    CheatLinks links_;
    CheatWindowState state_;
    QPointer<QWidget> main_;
    bool closed_ = false, closingWithMain_ = false;
    PlacementKeeper placement_{this, [this] { recordPlacement(); }, PlacementKeeper::OnClose};

    std::unique_ptr<ScanProgress> progress_;
    std::unique_ptr<CheatScanOutcome> outcome_;
    std::thread worker_;
    std::atomic<bool> done_{false};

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
    QTimer* timer_ = nullptr;
};
