// The "Pointer Scan" window, opened from a Cheat Search result (it belongs to that window).
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/PointerWindow.h"
#include "ui/QtHost.h"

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

class PointerWindow : public QWidget {
    Q_OBJECT
  public:
    PointerWindow(PointerWindowState state, const CheatLinks& links, QWidget* owner, QWidget* mainWindow);
    ~PointerWindow() override;

    const PointerWindowState& state() const { return state_; }
    PointerWindowState& state() { return state_; }
    QTableView* resultsList() const { return results_; }
    QLabel* statusLabel() const { return status_; }
    QLineEdit* basesBox() const { return statics_; }
    QLineEdit* valueBox() const { return value_; }
    QListWidget* sessionList() const { return sessions_; }

    // The buttons' work, for keys and tests. The scan runs aside; wait() blocks until it ended.
    void addFileSession();
    void addImageSession();
    void removeSession();
    void runScan();
    void cancelScan();
    void wait();
    void copyCodes();
    void goToBase();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void readBoxes();
    void refresh();
    void poll();
    void rebuildModel();
    std::vector<uint64_t> selectedRows() const;

    PointerWindowState state_;
    CheatLinks links_;
    QPointer<QWidget> main_;
    QtHost host_{this};

    PointerScanJob job_;

    QListWidget* sessions_ = nullptr;
    QLineEdit* depth_ = nullptr;
    QLineEdit* maxOffset_ = nullptr;
    QLineEdit* statics_ = nullptr;
    QLineEdit* limit_ = nullptr;
    QCheckBox* anyAlign_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QTableView* results_ = nullptr;
    RowsModel* model_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* value_ = nullptr;
    QTimer* timer_ = nullptr;
};

// Find Pointers...: a pointer window over the first of `rows` of the cheat search, beside it; the
// reason in a message box when there is no result.
PointerWindow* OpenPointerWindow(QWidget* cheatWindow, QWidget* mainWindow, const CheatLinks& links,
                                 const CheatWindowState& cheat, const std::vector<uint64_t>& rows);
