// The main window: menus and keys from the command rows, the list, the status bar.
#include "app/Process.h"
#include "ui/MainWindow.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/Live.h"
#include "app/MainCommands.h"
#include "app/Page.h"

#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Menu.h"
#include "app/Placement.h"
#include "app/SymbolCommands.h"
#include "core/image/ImageState.h"
#include "core/image/Settings.h"
#include "ui/EditBox.h"
#include "ui/PageList.h"
#include "ui/PageModel.h"
#include "ui/QtConvert.h"
#include "ui/QtHost.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

MainWindow::MainWindow(QtHost* host) : QMainWindow(nullptr) {
    if (!host) {
        ownHost_ = std::make_unique<QtHost>(this);
        host = ownHost_.get();
    }
    host_ = host;
    host->setMainWindow(this);
    setWindowTitle(QString::fromLatin1(kMainCaption));

    list_ = new PageList(this);
    model_ = new PageModel(editor_, list_);
    list_->setModel(model_);
    list_->setColumnWidth(0, 112);
    list_->setColumnWidth(1, 112);
    list_->setColumnWidth(2, 512);
    list_->setColumnWidth(kLabelColumn, 160);
    ShowLabelColumn();
    // The list holds only the page; this bar stands for the whole image.
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(list_, 1);
    scroll_ = new QScrollBar(Qt::Vertical, central);
    row->addWidget(scroll_);
    setCentralWidget(central);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { ScrollListTo(editor_, v); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { context_->popup(list_->viewport()->mapToGlobal(at)); });
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    list_->horizontalHeader()->installEventFilter(this); // the header is part of the list
    installEventFilter(this);
    // Clicks and the list's own keys move the selection; the editor keeps it.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncingSelection_) return;
        QModelIndexList rows = list_->selectionModel()->selectedRows();
        SelectListRow(editor_, rows.isEmpty() ? -1 : rows.first().row());
    });

    edit_ = new EditBox(editor_, list_->viewport());
    edit_->hide();

    for (QLabel*& l : status_)
        l = new QLabel(this);
    status_[0]->setFixedWidth(100);
    statusBar()->addWidget(status_[0]);
    statusBar()->addWidget(status_[1], 1);
    target_ = new QLabel(this);
    statusBar()->addPermanentWidget(target_);

    BuildMenus();
    BuildContextMenu();
    // F10 reaches the menu bar; Shift+F10 (and the menu key) opens the list's menu at the selected row.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty()) {
            menuBar()->setFocus(Qt::ShortcutFocusReason);
            menuBar()->setActiveAction(menuBar()->actions().first());
        }
    });
    for (QKeySequence key : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* s = new QShortcut(key, this);
        connect(s, &QShortcut::activated, this, [this] {
            QRect r = list_->visualRect(list_->currentIndex());
            QPoint at = editor_.ListSelection >= 0 && r.isValid() ? r.bottomLeft() : QPoint(0, 0);
            SyncMenus();
            context_->popup(list_->viewport()->mapToGlobal(at));
        });
    }
    AttachEditor(editor_, host_, this);
    ResetEditor(editor_);
    // The first window reads the second settings file; the others share what it read.
    if (OpenWindows().empty())
        InitMainWindow(editor_);
    else
        InitNewWindow(editor_);
    OpenWindows().push_back(this);
    // An attached game's shown rows are read again on each tick; one read takes well under a frame.
    auto* live = new QTimer(this);
    connect(live, &QTimer::timeout, this, [this] {
        if (IsLive(editor_) && editor_.CommandDepth == 0)
            MainCommand(editor_, LIVE_REFRESH); // not inside a dialog
    });
    live->start(LiveRefreshMs);
    ApplyFont();
    Changed(editor_, VIEW_TITLE | VIEW_MENUS | VIEW_STATUS | VIEW_PAGE | VIEW_SELECTION | VIEW_EDIT);
}

std::vector<MainWindow*>& MainWindow::OpenWindows() {
    static std::vector<MainWindow*> open;
    return open;
}

MainWindow::~MainWindow() {
    std::erase(OpenWindows(), this);
    AttachEditor(editor_, nullptr, nullptr);
}

QAction* MainWindow::action(uint32_t id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::BuildMenus() {
    for (MenuId m : {MenuId::File, MenuId::Edit, MenuId::View, MenuId::Mode, MenuId::Help}) {
        QMenu* top = menuBar()->addMenu(QString::fromLatin1(MenuTitle(m)));
        // States follow the selection too, which moves without a command.
        connect(top, &QMenu::aboutToShow, this, [this] { SyncMenus(); });
        std::map<std::string, QMenu*> subs;
        for (const CommandRow* r : MenuRows(m)) {
            QMenu* into = top;
            if (r->place.submenu) {
                QMenu*& sub = subs[r->place.submenu];
                if (!sub) sub = top->addMenu(QString::fromLatin1(r->place.submenu));
                into = sub;
            }
            QAction* a = into->addAction(QString::fromStdString(ItemText(*r)));
            a->setData(r->id);
            a->setCheckable(r->checked != nullptr);
            const uint32_t id = r->id;
            connect(a, &QAction::triggered, this, [this, id] {
                MainCommand(editor_, id);
                SyncMenus(); // a checkable item toggles itself; the editor's state decides
            });
            actions_[id] = a;
            QList<QKeySequence> keys;
            for (const std::string& k : RowAccelerators(*r))
                keys.append(QKeySequence(QString::fromStdString(k)));
            if (keys.isEmpty()) continue;
            a->setShortcuts(keys);
            // From this window and its search window (QtHost adds them there); with several main
            // windows an application-wide key would be ambiguous.
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
    }
}

void MainWindow::BuildContextMenu() {
    context_ = new QMenu(this);
    connect(context_, &QMenu::aboutToShow, this, [this] { SyncMenus(); });
    std::map<std::string, QMenu*> subs;
    for (const ContextItem& c : ListContextMenu()) {
        if (c.id == 0) {
            context_->addSeparator();
            continue;
        }
        QMenu* into = context_;
        if (c.submenu) {
            QMenu*& sub = subs[c.submenu];
            if (!sub) sub = context_->addMenu(QString::fromLatin1(c.submenu));
            into = sub;
        }
        if (QAction* a = action(c.id)) into->addAction(a);
    }
}

void MainWindow::SyncMenus() {
    for (auto& [id, a] : actions_) {
        QString text = QString::fromStdString(MenuItemText(id));
        if (a->text() != text) a->setText(text);
        a->setVisible(!text.isEmpty());
        a->setEnabled(MenuEnabled(editor_, id));
        if (a->isCheckable()) a->setChecked(MenuChecked(editor_, id));
    }
}

void MainWindow::ApplyFont() {
    QFont f = LogFontToQFont(Settings.ListFont);
    list_->setFont(f);
    edit_->setFont(f); // the text stays where it was drawn when a cell opens
    list_->setRowHeightFromFont();
    list_->viewport()->update();
    ListMeasured(editor_, Metrics()); // the rows per page change at the next rebuild
}

ListMetrics MainWindow::Metrics() {
    ListMetrics m;
    m.valid = true;
    QHeaderView* h = list_->horizontalHeader();
    m.headerHeight = h->isHidden() ? 0 : std::max(h->height(), h->sizeHint().height());
    m.listHeight = m.headerHeight + list_->viewport()->height();
    m.rowHeight =
        model_->rowCount() > 0 ? list_->rowHeight(0) : list_->verticalHeader()->defaultSectionSize();
    return m;
}

void MainWindow::Changed(Editor&, unsigned what) {
    if (what & VIEW_TITLE) setWindowTitle(QString::fromStdString(editor_.MainTitle));
    if (what & VIEW_MENUS) SyncMenus();
    if (what & VIEW_STATUS) {
        for (int i = 0; i < 2; ++i)
            status_[i]->setText(QString::fromStdString(editor_.StatusText[size_t(i)]));
    }
    if (what & (VIEW_STATUS | VIEW_PAGE | VIEW_SELECTION))
        target_->setText(QString::fromStdString(editor_.TargetText));
    if (what & VIEW_PAGE) SyncScroll();
    if (what & VIEW_FONT) ApplyFont();
    if (what & VIEW_PAGE) {
        model_->Reload();
        ShowLabelColumn();
    } else if (what & VIEW_ROWS) {
        model_->RowsChanged(editor_.ChangedRows.first, editor_.ChangedRows.last);
    }
    if (what & VIEW_COLORS) model_->Recolour();
    if (what & (VIEW_PAGE | VIEW_SELECTION)) SyncSelection();
    if (what & VIEW_EDIT) SyncEdit();
}

// "Label" sits after "Address", and only while names are loaded.
void MainWindow::ShowLabelColumn() {
    QHeaderView* h = list_->horizontalHeader();
    if (h->visualIndex(kLabelColumn) != 1) h->moveSection(h->visualIndex(kLabelColumn), 1);
    list_->setColumnHidden(kLabelColumn, !LabelColumnShown(editor_));
    list_->fitColumns();
}

void MainWindow::SyncSelection() {
    syncingSelection_ = true;
    QItemSelectionModel* sel = list_->selectionModel();
    // Every row of the page that the range covers, in runs.
    QItemSelection rows;
    for (int r = 0, n = model_->rowCount(); r < n; ++r) {
        if (!RowSelected(editor_, r)) continue;
        int e = r;
        while (e + 1 < n && RowSelected(editor_, e + 1))
            ++e;
        rows.select(model_->index(r, 0), model_->index(e, kLabelColumn)); // whole rows, the label too
        r = e;
    }
    if (editor_.ListSelection >= 0 && editor_.ListSelection < model_->rowCount()) {
        rows.select(model_->index(editor_.ListSelection, 0),
                    model_->index(editor_.ListSelection, kLabelColumn));
        sel->setCurrentIndex(model_->index(editor_.ListSelection, 0), QItemSelectionModel::NoUpdate);
    } else {
        sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    sel->select(rows, QItemSelectionModel::ClearAndSelect);
    syncingSelection_ = false;
}

void MainWindow::SyncScroll() {
    ScrollInfo s = ListScroll(editor_);
    QSignalBlocker quiet(scroll_);
    scroll_->setEnabled(s.enabled);
    scroll_->setRange(0, s.maximum);
    scroll_->setPageStep(std::max(s.pageRows - 1, 1));
    scroll_->setSingleStep(1);
    scroll_->setValue(s.value);
}

void MainWindow::SyncEdit() {
    // Hiding the box moves the focus, which reports a focus loss from inside this call.
    if (syncingEdit_) return;
    syncingEdit_ = true;
    if (editor_.lvEditedItem.active) {
        // The limit cuts the text the box still holds from the last cell and reports the cut
        // text as typed; the cell's own text is taken first.
        QString text = QString::fromStdString(editor_.EditBoxText);
        {
            QSignalBlocker quiet(edit_);
            edit_->setCell(EditCellKind(editor_) == CellKind::Hex, editor_.EditBoxLimit);
        }
        edit_->setText(text);
        edit_->setGeometry(list_->cellRect(int(editor_.lvEditedItem.row), int(editor_.lvEditedItem.column)));
        edit_->show();
        edit_->raise();
        // Go To can come from another window's shortcut: focusing the box brings this one forward.
        if (!isActiveWindow()) activateWindow();
        edit_->setFocus(Qt::OtherFocusReason);
        if (editor_.EditBoxCursor >= 0)
            edit_->setCursorPosition(editor_.EditBoxCursor);
        else
            edit_->selectAll();
    } else {
        if (edit_->isVisible()) {
            list_->setFocus(Qt::OtherFocusReason);
            edit_->hide();
        }
        list_->setFocus(Qt::OtherFocusReason);
    }
    syncingEdit_ = false;
}

void MainWindow::ShowAtSavedPlace() {
    StartPlacement p =
        RestorePlacement(Settings.MainHeight, Settings.MainWidth, Settings.MainSizeType,
                         Settings.MainPlacement, ScreenAreas(), kBuiltinWidth, kBuiltinHeight, 30);
    setGeometry(ToQRect(p.rect));
    if (p.maximized)
        showMaximized();
    else
        show();
    placed_ = true;
    StoreSize();
}

void MainWindow::ShowBeside(QWidget* other) {
    QRect g = other ? other->geometry() : QRect();
    if (g.isEmpty()) {
        ShowAtSavedPlace();
        return;
    }
    resize(g.size());
    move(g.topLeft() + QPoint(30, 30)); // the other window's title stays in view
    show();
    placed_ = true;
}

// Every move, resize and state change once shown: a move alone changes the place the next start restores.
void MainWindow::StoreSize() {
    if (!placed_) return;
    WindowPlace p = PlaceOf(*this);
    StorePlacement(Settings.MainWidth, Settings.MainHeight, Settings.MainSizeType, Settings.MainPlacement,
                   p.sizeType, p.width, p.height, p.normal);
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Another window may have changed what the menus show (the recent files, the preferences).
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) SyncMenus();
}

namespace {
bool gClosingAll = false; // a save question names its file while several windows close
} // namespace

void MainWindow::CloseAll() {
    std::vector<QPointer<MainWindow>> open(OpenWindows().begin(), OpenWindows().end());
    gClosingAll = open.size() > 1;
    for (const QPointer<MainWindow>& w : open)
        if (w && !w->close()) break;
    gClosingAll = false;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    std::vector<MainWindow*>& open = OpenWindows();
    const bool last = open.size() == 1 && open[0] == this;
    if (!MainClose(editor_, last, !last || gClosingAll)) {
        e->ignore();
        return;
    }
    std::erase(open, this);
    e->accept();
}

void MainWindow::Wheel(QWheelEvent* e, bool overList) {
    int d = WheelNotch(wheelAccumulated_, e->angleDelta().y());
    if (d != 0)
        MainWheel(editor_, d, e->modifiers() & Qt::ControlModifier, overList,
                  QApplication::wheelScrollLines());
    e->accept();
}

void MainWindow::wheelEvent(QWheelEvent* e) {
    Wheel(e, false);
}

bool MainWindow::ListKeyPress(QKeyEvent* k) {
    static const std::map<int, ListKey> kKeys = {
        {Qt::Key_Up, ListKey::Up},         {Qt::Key_Down, ListKey::Down},
        {Qt::Key_PageUp, ListKey::PageUp}, {Qt::Key_PageDown, ListKey::PageDown},
        {Qt::Key_Home, ListKey::Home},     {Qt::Key_End, ListKey::End},
        {Qt::Key_Right, ListKey::Right},   {Qt::Key_Left, ListKey::Left},
        {Qt::Key_Return, ListKey::Enter},  {Qt::Key_Enter, ListKey::Enter},
        {Qt::Key_F2, ListKey::Enter},
    };
    auto it = kKeys.find(k->key());
    if (it == kKeys.end()) return false;
    const Qt::KeyboardModifiers m = k->modifiers();
    ListKeyDown(editor_, it->second,
                {bool(m & Qt::ControlModifier), bool(m & Qt::ShiftModifier), bool(m & Qt::AltModifier)});
    return true;
}

bool MainWindow::ListMousePress(QMouseEvent* m) {
    int row = list_->rowAt(int(m->position().y()));
    switch (m->button()) {
    case Qt::LeftButton:
        if (row >= 0) ListClicked(editor_, list_->columnAt(int(m->position().x())));
        if (!(m->modifiers() & Qt::ShiftModifier) || row < 0) return false;
        ExtendListSelection(editor_, row);
        list_->setFocus(Qt::MouseFocusReason);
        return true;
    case Qt::RightButton:
        // A right-click inside the range keeps it for the menu's commands.
        return row >= 0 && RowSelected(editor_, row);
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // The mouse's back and forward buttons anywhere in the window: this window's own presses come
    // here too (it filters itself), the list's before the list takes them.
    if (e->type() == QEvent::MouseButtonPress) {
        Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
        if (b == Qt::BackButton || b == Qt::ForwardButton) {
            ListKeyDown(editor_, b == Qt::BackButton ? ListKey::Back : ListKey::Forward);
            return true;
        }
    }
    if (watched == list_ && e->type() == QEvent::KeyPress) return ListKeyPress(static_cast<QKeyEvent*>(e));
    if (watched == list_->horizontalHeader() && e->type() == QEvent::Wheel) {
        Wheel(static_cast<QWheelEvent*>(e), true);
        return true;
    }
    if (watched == list_->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            return ListMousePress(static_cast<QMouseEvent*>(e));
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton) return false;
            ListDoubleClick(editor_, list_->columnAt(m->position().toPoint().x()));
            return true;
        }
        case QEvent::Wheel:
            Wheel(static_cast<QWheelEvent*>(e), true);
            return true;
        case QEvent::Resize:
            ListResized(editor_, Metrics());
            if (editor_.lvEditedItem.active)
                edit_->setGeometry(
                    list_->cellRect(int(editor_.lvEditedItem.row), int(editor_.lvEditedItem.column)));
            return false;
        default:
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
