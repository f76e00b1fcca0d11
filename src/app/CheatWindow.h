// The Cheat Search window's behaviour: its snapshots, the steps it runs (aside, so a long one can be
// cancelled), the results it lists row by row, and what a result leads to: the main list, its
// references, and code lines.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Placement.h"
#include "core/search/CheatScan.h"

struct ImageState;

// What the window reaches in the main window.
struct CheatLinks {
    ImageState* image = nullptr;              // the open image
    std::function<void(uint32_t)> jumpTo;     // a row position into the main list
    std::function<void(uint32_t)> references; // Find References to an address
};

struct CheatWindowState {
    // The choices, as the boxes hold them.
    ScanType type = ScanType::U32;
    ScanCmp firstCmp = ScanCmp::Eq, nextCmp = ScanCmp::Decreased;
    std::string value, value2, tolerance, from, to;
    bool anyAlign = false;

    // A snapshot is bytes and a mode, whatever gave them (the open image, a file, a running game).
    std::vector<std::shared_ptr<const ScanSnapshot>> snapshots;
    int snapshot = -1; // the one the next step reads: the last added unless another is picked

    CheatSearch search;
    bool running = false; // a step is being computed aside
};

// Comparisons offered for a first step and for later ones, in list order.
std::span<const ScanCmp> CheatFirstCmps();
std::span<const ScanCmp> CheatNextCmps(ScanType t);
// The texts of the lists: "8-bit unsigned", ..., "Decreased by N", ...
std::string CheatTypeText(ScanType t);
std::string CheatCmpText(ScanCmp c);

// Adds a snapshot and makes it the one read next. The open image needs an image; a file is read in
// the search's mode once started, else in the mode in force (failures shown through ShowMessage).
void AddCheatSnapshot(CheatWindowState& s, std::shared_ptr<const ScanSnapshot> snap);
bool AddOpenImageSnapshot(CheatWindowState& s, const ImageState& img, std::string& error);
bool AddFileSnapshot(CheatWindowState& s, const std::string& path, const ModeRecord& modeInForce);
std::string SnapshotText(const ScanSnapshot& snap); // "name (N bytes)"

// A step, taken from the boxes, ready to run aside.
struct CheatScanRequest {
    bool first = true;
    std::shared_ptr<const ScanSnapshot> snapshot;
    ScanQuery query;
    ScanType type = ScanType::U32;
    bool anyAlign = false;
    uint32_t from = 0, to = 0xFFFFFFFF;
};
// First Scan (`first`) or Next Scan; nothing, with the reason, when the boxes do not make a step.
std::optional<CheatScanRequest> PrepareCheatScan(const CheatWindowState& s, bool first, std::string& error);
struct CheatScanOutcome {
    std::optional<CheatSearch> started; // a first step
    std::optional<ScanStep> step;       // a next step
    std::string error;                  // empty when cancelled
};
// Reads only `current` and the request: safe on another thread while the window waits.
CheatScanOutcome RunCheatScan(const CheatSearch& current, const CheatScanRequest& r, ScanProgress* progress);
// Puts a finished step in place; false (the search as it was) when it failed or was cancelled.
bool ApplyCheatScan(CheatWindowState& s, CheatScanOutcome&& o);

// "N candidates", and each step with its count ("frame2.bin: decreased: 14 candidates").
std::string CheatCountText(const CheatWindowState& s);
std::vector<std::string> CheatStepTexts(const CheatWindowState& s);

// The results: column 0 address (and its name in the open image's symbols), 1 first, 2 previous,
// 3 current, formatted when asked for.
constexpr int kCheatColumns = 4;
uint64_t CheatRowCount(const CheatWindowState& s);
std::string CheatCell(const CheatWindowState& s, const ImageState* img, uint64_t row, int column);
// The main list position of a result, when the open image holds it in the search's mode.
std::optional<uint32_t> CheatResultPosition(const CheatWindowState& s, const ImageState& img, uint64_t row);

// Code lines writing the typed value at each of `rows` in CodeFormat (CODES_PS2 ...): with the
// pnach header when `header`. Nothing, with the reason, when the value does not read.
std::optional<std::string> CheatCodes(const CheatWindowState& s, const std::vector<uint64_t>& rows,
                                      uint32_t CodeFormat, const std::string& valueText, bool header,
                                      const std::string& imageName, std::string& error);
// The code format the mode's processor takes (pnach for the R5900).
uint32_t CheatDefaultCodeFormat(const ModeRecord& m);
// Appends the lines to `path` (a new pnach file gets its header first), through a temporary and a
// rename; false with the reason.
bool AppendCheatCodes(const CheatWindowState& s, const std::vector<uint64_t>& rows, uint32_t CodeFormat,
                      const std::string& valueText, const std::string& path, std::string& error);

// Placement, kept in ELFVorpane.ini as the search window's is kept in the settings: the saved
// rectangle, else the built-in size beside the main window.
StartPlacement CheatStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                   int frameTop, const WinRect* mainWindow);
void StoreCheatPlacement(uint32_t sizeType, const WinRect& normal);
