// What the editor tells the window it drives, and what it asks of it.
#pragma once
#include <cstdint>

// What changed, for the window to redraw.
enum : unsigned {
    VIEW_TITLE = 1u << 0,
    VIEW_MENUS = 1u << 1,
    VIEW_STATUS = 1u << 2,
    VIEW_PAGE = 1u << 3,      // the rows were rebuilt
    VIEW_SELECTION = 1u << 4, // ListSelection changed
    VIEW_EDIT = 1u << 5,      // the edit box opened or closed (closing gives the list the focus)
    VIEW_FONT = 1u << 6,      // ListFont changed
    VIEW_COLORS = 1u << 7,    // colours or marks changed: repaint the rows
    VIEW_ROWS = 1u << 8,      // rows ChangedRows.first to .last were built again (the page was not)
};

// The list's geometry in pixels, as the window measures it and tells the editor when it changes
// (app/Page.h). rowHeight is that of a real row.
struct ListMetrics {
    bool valid = false;
    int listHeight = 0; // header included
    int headerHeight = 0;
    int rowHeight = 0;
};

struct Editor;

// The window of one editor.
class View {
  public:
    virtual ~View() = default;
    virtual void Changed(Editor& ed, unsigned what) = 0;
};
