// The modeless "ASM Search" window.
#pragma once
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "app/Search.h"
#include "ui/WindowPlace.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class HexEditBox;
class RowsModel;

class SearchWindow : public QWidget {
    Q_OBJECT
  public:
    // Over `img`; `mainWindow` (may be null) is placed beside, shown again on close and raised by a jump.
    SearchWindow(ImageState& img, QWidget* mainWindow, std::function<void(uint32_t)> jumpTo);

    // False from the moment it is closed (it is deleted later).
    bool isOpen() const { return !closed_; }

    // Closing because the main window goes: the main window is not shown again.
    void closeWithMain();
    // The name prompt of "Save Results" (a file dialog unless replaced).
    void setSavePrompt(PromptSaveFn prompt) { savePrompt_ = std::move(prompt); }

    QComboBox* kindList() const { return kinds_; }
    HexEditBox* valueBox() const { return value_; }
    HexEditBox* maskBox() const { return mask_; }
    QLabel* maskLabel() const { return maskLabel_; }
    QPushButton* searchButton() const { return search_; }
    QTableView* resultsList() const { return results_; }
    QAction* saveResultsAction() const { return save_; }
    const SearchWindowState& state() const { return state_; }

    void runSearch();
    // Find References' hits in place of a search's, with their kinds.
    void showReferences(uint32_t target, const std::vector<Reference>& refs);
    void jumpToRow(int row);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void kindChanged(int index);
    void saveResults();
    void recordPlacement();

    ImageState& image_;
    SearchWindowState state_;
    std::function<void(uint32_t)> jumpTo_;
    PromptSaveFn savePrompt_;
    bool closingWithMain_ = false;
    bool closed_ = false;
    QPointer<QWidget> main_;
    QSize builtin_;
    PlacementKeeper placement_{this, [this] { recordPlacement(); },
                               PlacementKeeper::OnShow | PlacementKeeper::OnClose};

    QWidget* client_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QComboBox* kinds_ = nullptr;
    HexEditBox* value_ = nullptr;
    HexEditBox* mask_ = nullptr;
    QLabel* maskLabel_ = nullptr;
    QPushButton* search_ = nullptr;
    QLabel* resultsLabel_ = nullptr;
    QLabel* hits_ = nullptr;
    QTableView* results_ = nullptr;
    RowsModel* model_ = nullptr;
    QAction* save_ = nullptr;
};
