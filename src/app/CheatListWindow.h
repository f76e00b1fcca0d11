// View > Cheats...: the Cheats window's behaviour over one cheat file in an emulator's form. It
// shows the cheats of one game of the file, each with its enable box; makes cheats from the
// selection's changed words or the cheat search; edits their fields (codes checked as Apply Codes
// reads them); runs the enabled ones once over the image as one undo step; and saves in the file's
// form. While the editor is attached to a running game the enabled cheats run at each refresh.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Placement.h"
#include "core/codes/CheatList.h"

struct Editor;
struct CheatWindowState;
struct LiveCheats;

struct CheatListState {
    bool open = false; // a list is held: read from a file or begun by New Cheat
    std::string path;  // its file; empty until saved
    CheatList list;
    size_t game = 0;          // the game shown, in list.games
    std::vector<size_t> rows; // the window's rows: that game's cheats, in list.cheats
    std::vector<char> on;     // per list.cheats: the enable boxes
    bool modified = false;
    uint32_t buttons = 0; // the buttons held, for button codes
    std::string buttonsText;
    std::vector<std::string> notes; // what the last open, edit, run or save had to say
    uint64_t revision = 0;          // rises with every change the window draws
    std::shared_ptr<LiveCheats> live;
};

// The editor's list, made empty on first use.
CheatListState& CheatsOf(Editor& ed);

// Reads `path` as a cheat list, replacing the one held (after asking to save its changes). The game
// is the one the image's serial, CRC or N64 header names; a list of several games with none or
// more than one matching asks. A failure says why and keeps the list as it was.
bool OpenCheatList(Editor& ed, const std::string& path);
// The window's Open...: the save question, the file prompt, then OpenCheatList.
void PromptOpenCheatList(Editor& ed);
// The identities of the image's game, as GameMatches takes them: a PS2 ELF's serial and CRC, an N64
// ROM's "CRC1-CRC2-C:XX", a running game's serial and CRC where the emulator tells them.
std::vector<std::string> ImageGameIds(Editor& ed);

// Shows another game of the list.
void ShowCheatGame(Editor& ed, size_t game);

// The rows, as the window shows them.
std::string CheatRowTitle(const CheatListState& s, size_t row);
bool CheatRowOn(const CheatListState& s, size_t row);
const Cheat* CheatAtRow(const CheatListState& s, size_t row);
// The codes as the codes box shows them, one a line.
std::string CheatCodesText(const CheatListState& s, size_t row);
// "SLUS-20946_1A2B3C4D.pnach: PCSX2 pnach, SLUS-20946 CRC 1A2B3C4D, 3 cheats (1 on)".
std::string CheatListCaption(const CheatListState& s);
// Whether the list's form has a field for the author and the description.
bool CheatFormHasAuthor(CheatForm form);
bool CheatFormHasDescription(CheatForm form);

// The enable box. While attached, on starts the cheat in the game and off stops it, putting back
// the words its engine puts back.
void SetCheatOn(Editor& ed, size_t row, bool on);

// A new cheat writing the changed (marked) words of the selected rows, in the list's form; a list
// in the emulator's form of the image's console is begun when none is held. False with the reason.
bool NewCheatFromSelection(Editor& ed, std::string& error);
// A new cheat writing `value` at the cheat search's rows; what the search window's call ends in.
bool AppendSearchCheat(Editor& ed, const CheatWindowState& search, const std::vector<uint64_t>& rows,
                       const std::string& value, std::string& error);
bool DeleteCheat(Editor& ed, size_t row);

// The fields. A value the list's form cannot hold as typed is refused with the reason, the cheat
// left as it was. Codes are refused at the first line that is no code ("line 2: not a code line
// (zz)"), or that the form does not keep as written; lines the engine does not run are noted.
enum class CheatField { Title, Author, Description };
bool SetCheatField(Editor& ed, size_t row, CheatField field, const std::string& text, std::string& error);
bool SetCheatCodes(Editor& ed, size_t row, const std::string& text, std::string& error);
// The buttons held ("Start, Cross", "gs"); false with the reason for a name the console has not.
bool SetCheatButtons(Editor& ed, const std::string& text, std::string& error);

// Runs the enabled cheats once over the image (their boot codes too): one undo step, the changed
// words marked. False with the reason when the image is no RAM of the list's console.
bool ApplyCheatsOnce(Editor& ed, std::string& error);

// Save writes the list back to its file (Save As when it has none); Save As asks for a file,
// suggesting the name the emulator looks for. The form is the list's own.
bool SaveCheatList(Editor& ed);
bool SaveCheatListAs(Editor& ed);
std::string SuggestedCheatFileName(Editor& ed);
// Before the list is dropped: the save question for a changed list; false when it must stay.
bool OfferSaveCheatList(Editor& ed);

// While attached, from the refresh: one frame of every enabled cheat, its reads and writes in one
// request each. A word a cheat wrote in the last frame, by row position.
void RunLiveCheats(Editor& ed);
bool CheatHoldsWord(const Editor& ed, uint32_t position);
// The words the row's cheat wrote in the last frame, as addresses ("00100000 00100004"); empty
// when it holds none or the editor is not attached.
std::string CheatRowHolds(const Editor& ed, size_t row);

// Placement in ELFVorpane.ini, as the Cheat Search window's.
StartPlacement CheatListStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                       int frameTop, const WinRect* mainWindow);
void StoreCheatListPlacement(uint32_t sizeType, const WinRect& normal);
