// The ASM Search window's behaviour: kinds, entry limits, running a search, the result rows, the
// jump into the main list, and the window's size and placement in the settings.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Placement.h"
#include "core/image/Messages.h"
#include "core/search/References.h"

using PromptSaveFn = std::function<bool(std::string& path)>;

struct ImageState;

struct SearchHit {
    uint32_t address; // as the main list shows it
    uint32_t value;
};
constexpr int kKindColumn = 3; // "Kind", shown only while the list holds references

struct SearchWindowState {
    std::vector<uint32_t> kinds; // SearchType of each kind-list item
    int kind = -1;               // selected item
    int valueLimit = 8;          // characters the value box takes when typing
    bool maskShown = false;      // mask box and its "Mask:" label
    bool saveEnabled = false;    // "Save Results"
    std::vector<SearchHit> rows; // the results list, in image-offset order
    uint32_t language = 0;       // processor the rows are disassembled for
    std::string hitsText;        // "N hits" after a search, empty before the first
    std::vector<Reference> refs; // Find References' hits when the rows are theirs, else empty
    uint32_t refTarget = 0;      // the address they refer to
    std::string valueText;       // what the value box shows after Find References: that address
};

const char* SearchKindText(uint32_t searchType);

// A fresh window: the kinds the processor in force allows, the first selected.
void CreateSearchWindow(ImageState& img, SearchWindowState& s);
void SelectSearchKind(SearchWindowState& s, int index);

// "Search": checks the value, runs the engine and refills the rows when it found anything.
// Returns 1 when a search ran.
int SearchPressed(ImageState& img, SearchWindowState& s, const std::string& valueText,
                  const std::string& maskText, const MessageSink& message);
// Refills the rows from the last search's Results.
int ShowResults(ImageState& img, SearchWindowState& s);
// Text of a result cell: column 0 address, 1 value, 2 instruction.
std::string ResultCellText(const ImageState& img, const SearchWindowState& s, size_t row, int column);
// CurrAddy for a double-clicked row.
uint32_t ResultJumpPosition(const ImageState& img, const SearchWindowState& s, size_t row);
// "Save Results": asks for a name, writes only when the last search found something.
// 1 when a file was written.
int SaveResults(const ImageState& img, const PromptSaveFn& prompt);
// The same for the window's rows: references with their kinds when it holds them.
int SaveResults(const ImageState& img, const SearchWindowState& s, const PromptSaveFn& prompt);
// Find References' hits to `target` into the list (replacing a search's rows), "N hits" and Save
// Results; the rows name the target where a symbol does.
void ShowReferenceResults(ImageState& img, SearchWindowState& s, uint32_t target,
                          const std::vector<Reference>& refs);

// Geometry, in pixels.
// Dialog units of the window's layout to pixels for a font's average character size.
WinRect MapDialogRect(int x, int y, int w, int h, int baseX, int baseY);

// Where the window opens: the saved placement; when none, the built-in size beside `mainWindow`
// (its frame, right of it or else left of it) so the list stays in view, or centred without one.
// Always on screen.
StartPlacement SearchStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                    int frameTop, const WinRect* mainWindow = nullptr);
// A size change or move: size type 0 restored, 1 minimised, 2 maximised; `normal` is the restored
// client rectangle.
void StoreSearchPlacement(uint32_t sizeType, int clientWidth, int clientHeight, const WinRect& normal);
