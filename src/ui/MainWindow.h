// The main window: menus, the paged list, the in-place edit box and the two-part status bar. It
// draws the editor's state and forwards its events to it.
#pragma once
#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

#include "app/Editor.h"
#include "app/Host.h"
#include "app/View.h"
#include "ui/WindowPlace.h"

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QLabel;
class QScrollBar;
class EditBox;
class PageList;
class PageModel;
class QtHost;

class MainWindow : public QMainWindow, public View {
    Q_OBJECT
  public:
    // With no host, the window's own Qt host (message boxes, file dialogs, choosers) is used.
    explicit MainWindow(QtHost* host = nullptr);
    ~MainWindow() override;

    // Shows the window at its saved place and size, or at the built-in size centred.
    void ShowAtSavedPlace();
    // A further window: the size of `other`, a little below and right of it.
    void ShowBeside(QWidget* other);
    // The main windows not closed yet, first opened first.
    static std::vector<MainWindow*>& OpenWindows();
    // File > Exit: closes them all, first opened first, until one stays open (a Cancel).
    static void CloseAll();

    void Changed(Editor& ed, unsigned what) override;
    // The list's geometry, as the editor is told it when it changes.
    ListMetrics Metrics();

    Editor& editor() { return editor_; }
    PageList* list() const { return list_; }
    EditBox* editBox() const { return edit_; }
    QLabel* statusPart(int i) const { return status_[i]; }
    QLabel* targetLabel() const { return target_; }
    QScrollBar* scrollBar() const { return scroll_; }
    // The list's right-click menu, built from the menu's own actions.
    QMenu* contextMenu() const { return context_; }
    QAction* action(uint32_t id) const;

    static constexpr int kBuiltinWidth = 714, kBuiltinHeight = 523;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    void BuildMenus();
    void ApplyFont();
    void SyncMenus();
    void SyncSelection();
    void ShowLabelColumn();
    void SyncEdit();
    void StoreSize();
    void Wheel(QWheelEvent* e, bool overList);
    void BuildContextMenu();
    void SyncScroll();
    bool ListKeyPress(QKeyEvent* k);
    bool ListMousePress(QMouseEvent* m);

    Editor editor_; // first in, last out: the host and the views refer to it
    std::unique_ptr<QtHost> ownHost_;
    QtHost* host_;
    PageList* list_;
    PageModel* model_;
    EditBox* edit_;
    QLabel* status_[2];
    QLabel* target_;
    QScrollBar* scroll_;
    QMenu* context_ = nullptr;
    std::map<uint32_t, QAction*> actions_;
    bool placed_ = false;
    PlacementKeeper placement_{this, [this] { StoreSize(); }};
    bool syncingSelection_ = false;
    bool syncingEdit_ = false;
    int wheelAccumulated_ = 0;
};
