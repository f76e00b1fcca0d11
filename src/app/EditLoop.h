// The editing loop beyond single cells: the selected range, follow and back, the scroll bar, the
// right-click menu and the recent files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Editor;

// The selection as row positions, so it spans pages: from the anchor (where it started) to the
// caret (where the last move ended). None before the first selection and after Open, New and a
// mode change.
struct SelectedRange {
    bool any = false;
    uint32_t anchor = 0;
    uint32_t caret = 0;
    uint32_t first() const { return anchor < caret ? anchor : caret; }
    uint32_t last() const { return anchor < caret ? caret : anchor; }
    uint32_t rows() const { return (last() - first()) / 4 + 1; }
};

// Whether the page row lies in the selected range (drawn selected).
bool RowSelected(Editor& ed, int row);
// A plain selection of one position; the range collapses to it.
void CollapseRange(Editor& ed, uint32_t position);
// Shift+click: the range runs from the anchor to the row (which becomes the selected row).
void ExtendListSelection(Editor& ed, int row);
void ClearRange(Editor& ed);
// After the page moved under the selection (wheel, scroll bar): a range of one row follows row s
// as a list's selection does; a longer one keeps its positions.
void ReselectAfterScroll(Editor& ed, int s);

// The position a jump or branch on the row at `position` goes to; nullopt for other words.
std::optional<uint32_t> FollowTarget(Editor& ed, uint32_t position);
// The status bar's text for the selected row (TargetText): its target, or empty.
void UpdateTargetText(Editor& ed);

// Follow, Go To and search jumps put the place they leave on the back list.
void NoteJumpFrom(Editor& ed);
void ClearNavigation(Editor& ed);
void DoFollow(Editor& ed); // the selected row's target becomes the first row, selected
void DoBack(Editor& ed);
void DoForward(Editor& ed);
bool CanGoBack(Editor& ed);
bool CanGoForward(Editor& ed);

// The scroll bar for the whole image, in rows.
struct ScrollInfo {
    int maximum = 0; // value of the last page
    int value = 0;
    int pageRows = 0;
    bool enabled = false;
};
ScrollInfo ListScroll(Editor& ed);
void ScrollListTo(Editor& ed, int value);

// The list's right-click menu: command ids in order, 0 for a separator; items whose submenu is not
// null go into that submenu (named as in the main menu).
struct ContextItem {
    const char* submenu;
    uint32_t id;
};
std::span<const ContextItem> ListContextMenu();

// File > Recent: read from the second settings file; the items show the entries.
void LoadRecentFiles(Editor& ed);
size_t RecentFileCount();
std::string RecentItemText(size_t index); // "&1 path", empty past the last entry
void NoteRecentFile(Editor& ed, const std::string& path);
// Opens entry `index` as Open would (asking about unsaved changes first); a file that is gone is
// dropped with a message.
bool OpenRecent(Editor& ed, size_t index);
