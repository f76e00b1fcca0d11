// The main window's behaviour without a toolkit: its state at start, title, status bar and
// commands. The window draws this state and forwards its events here.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/Host.h"
#include "app/View.h"

extern const char* const kMainCaption; // "ELF Vorpane v1.01"

struct Editor;

// Host and view of the editor; core messages go to the host's message box while its commands run.
void AttachEditor(Editor& ed, Host* host, View* view);
void NotifyView(Editor& ed, unsigned what);
void ResetEditor(Editor& ed); // state at start: empty page, closed edit, menus as at start

// The first window of the program: the second settings file read, then as a new window.
void InitMainWindow(Editor& ed);
// A further window: the mode in force, its mark, title and status bar at start.
void InitNewWindow(Editor& ed);
// A command of the main window: menu item, accelerator or mode. Unknown ids are ignored.
void MainCommand(Editor& ed, uint32_t id);

// What the editor does for one event from the window: the view's changes are gathered while the
// outermost scope lives and drawn once when it ends; with `menus` (a command) the menu states are
// compared with those drawn as well. Core's messages go to this editor's host meanwhile.
class CommandScope {
  public:
    explicit CommandScope(Editor& ed, bool menus = true);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

  private:
    Editor& ed_;
};
// MNU_OPEN after its prompt (also the file named on the command line): true when loaded.
bool OpenPath(Editor& ed, const std::string& path, uint32_t readOnly);
// Closing a main window: asks about its unsaved changes (naming the file with `nameFile`, while
// other windows are open or closing too), closes its search window and releases its image; the last
// window of the program also writes the settings. false when the window stays open (a requested
// save did not happen).
bool MainClose(Editor& ed, bool lastWindow, bool nameFile = false);
// A position chosen in the search window: the page moves there.
void JumpTo(Editor& ed, uint32_t position);
void SetStatus(Editor& ed, int part, const std::string& text);

// For the editor's own sources.
bool HasImage(const Editor& ed); // the items that need an image
Host& TheHost(Editor& ed);       // the attached host, or one that answers no to everything
// Before unsaved changes are dropped ("Save before exit?" when closing, "Save NAME before exit?"
// with `nameFile`, "Save changes to NAME?" otherwise): false when the image must stay.
bool OfferSave(Editor& ed, bool closing = false, bool nameFile = false);
