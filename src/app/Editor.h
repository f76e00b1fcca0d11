// One main window's editor: the image it edits and everything the window shows of it. The window
// owns it and hands it to app/'s functions, so two windows hold two images side by side; the
// settings and the second settings file stay process-wide.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EditLoop.h"
#include "app/Host.h"
#include "app/InPlaceEdit.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "core/image/History.h"
#include "core/image/ImageState.h"
#include "core/image/WordImage.h"

class View;
struct LiveSession;
struct CheatListState;

struct Editor {
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The image, and in it the mode this window reads it in (the settings' CurrentMode when the
    // window opened).
    ImageState Image;
    // The image in memory came from (or was saved to) eFileName; false after New.
    bool ImageHasFile = false;

    // What the window draws.
    std::string MainTitle;
    std::array<std::string, 2> StatusText;
    std::vector<ListRow> ListRows; // exactly the rows of the page
    int PageRows = 26;             // the rows that fit the list, as the window last measured it
    int ListSelection = -1;        // selected row, -1 for none
    std::string TargetText;        // the selected row's target, for the status bar
    std::string RowInfoShown;      // the selected row's name and target as last put in StatusText[1]
    // What the menu states follow beyond the image, its history and the settings.
    uint32_t ModeItem = 0;           // the mode item with the check mark, 0 for none
    uint32_t OpenedFileType = 0;     // FileType of the mode the last file was opened in (View > Headers)
    bool ChangesShown = false;       // the image was changed since the window started: the change exports
    std::vector<uint8_t> MenusShown; // the item states the view last drew

    // The in-place edit box.
    EditedItem lvEditedItem;
    std::string EditBoxText; // what the edit box holds; the window keeps it in step
    int EditBoxLimit = 255;  // 8 in the hex cells, 255 in the instruction cell
    int EditBoxCursor = -1;  // where the drawn box puts its cursor; -1 selects the whole text
    // The cell Enter and F2 open on the selected row: the value or instruction cell last clicked
    // or edited.
    uint32_t ListColumn = 2;

    SelectedRange ListRange;

    // Where a jump left: the page and the selected row's position (none when no row was selected).
    struct Place {
        uint32_t page;
        std::optional<uint32_t> row;
    };
    std::vector<Place> Backward, Onward;

    // The undo history over this image, by row position.
    ImageWords Words{Image};
    History EditHistory{Words};
    // What the saved point stands for: after a mode change the image may already differ from its
    // file, so reaching that point again does not make it unmodified.
    bool SavedPointIsFile = true;
    std::string SavedPointStatus;
    // Names typed into this image, the file that keeps them, and the naming steps in the undo order:
    // each made when `at` steps of the word history were done.
    std::string NamesFile;
    struct NameStep {
        size_t at;
        uint32_t address;
        std::string before, after;
        bool joined = false; // undone and redone with the step before it
    };
    std::vector<NameStep> NamesDone, NamesUndone;

    // The custom slot (0 or 1) the Custom Mode dialog is editing while it is open, else -1.
    int UserModeSlot = -1;

    Host* host = nullptr;
    View* view = nullptr;
    SilentHost noHost; // answers for a missing host: no to every question
    // Changes gathered while a command runs reach the view in one notification when it ends, or
    // earlier when the host shows something, so that it sees the state so far.
    unsigned PendingView = 0;
    struct RowSpan {
        int first = -1, last = -1;
    } ChangedRows; // the rows built again since the view last drew (VIEW_ROWS)
    int CommandDepth = 0;
    bool CommandMenus = false; // a command runs in the scope: the menu states are compared at its end

    // The running game the image is attached to (app/Live.h); none for a file.
    std::shared_ptr<LiveSession> Live;
    // The Cheats window's list (app/CheatListWindow.h), made when the window first opens.
    std::shared_ptr<CheatListState> Cheats;
};
