// The Cheat Search window's behaviour: its snapshots, the steps it runs (aside, so a long one can be
// cancelled), the results it lists row by row, and what a result leads to: the main list, its
// references, and code lines.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/Placement.h"
#include "core/search/CheatScan.h"

struct ImageState;
struct CheatWindowState;
class Host;

// What the window reaches in the main window.
struct CheatLinks {
    ImageState* image = nullptr;              // the open image; files are read in its mode
    std::function<void(uint32_t)> jumpTo;     // a row position into the main list
    std::function<void(uint32_t)> references; // Find References to an address
    // A new cheat in the Cheats window writing the value at the rows; false with the reason.
    std::function<bool(const CheatWindowState&, const std::vector<uint64_t>& rows, const std::string& value,
                       std::string& error)>
        toCheats;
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
    std::vector<int> stepSnapshots; // the snapshot each step of the search read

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
// the search's mode once started, else in `windowMode` (failures shown through ShowMessage).
void AddCheatSnapshot(CheatWindowState& s, std::shared_ptr<const ScanSnapshot> snap);
bool AddOpenImageSnapshot(CheatWindowState& s, const ImageState& img, std::string& error);
bool AddFileSnapshot(CheatWindowState& s, const std::string& path, const ModeRecord& windowMode);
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
// Puts a finished step of `snapshot` in place, the one after it read next; false (the search as it
// was) when it failed or was cancelled.
bool ApplyCheatScan(CheatWindowState& s, CheatScanOutcome&& o, int snapshot = -1);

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
// The formats the window offers, in list order, with their names ("PS2", "PCSX2 pnach", ...).
struct CheatCodeFormat {
    uint32_t format;
    const char* name;
};
std::span<const CheatCodeFormat> CheatCodeFormats();
// Appends the lines to `path` (a new pnach file gets its header first), through a temporary and a
// rename; false with the reason.
bool AppendCheatCodes(const CheatWindowState& s, const std::vector<uint64_t>& rows, uint32_t CodeFormat,
                      const std::string& valueText, const std::string& path, std::string& error);

// Placement, kept in ELFVorpane.ini as the search window's is kept in the settings: the saved
// rectangle, else the built-in size beside the main window.
StartPlacement CheatStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                   int frameTop, const WinRect* mainWindow);
void StoreCheatPlacement(uint32_t sizeType, const WinRect& normal);

// One window's search over one editor's image: the state above, the step running aside and what the
// buttons do. Questions, messages and the clipboard go through the host; the window's view redraws
// when told.
class CheatWindow {
  public:
    CheatWindow(Host& host, const CheatLinks& links);
    ~CheatWindow(); // a step still running is cancelled and waited for
    CheatWindow(const CheatWindow&) = delete;
    CheatWindow& operator=(const CheatWindow&) = delete;

    // `changed` runs on the window's thread after the state changed, before any message about it;
    // `stepEnded` runs on the step's own thread as it ends, so the window can call Finish on its
    // thread at once instead of watching a clock. A window going away sets both empty first.
    void SetView(std::function<void()> changed, std::function<void()> stepEnded);
    void SetLinks(const CheatLinks& links) { links_ = links; }
    const CheatLinks& links() const { return links_; }
    CheatWindowState& state() { return state_; }
    const CheatWindowState& state() const { return state_; }

    void AddOpenImage();
    void AddFiles(const std::vector<std::string>& paths); // in the window's image's mode
    void PickSnapshot(int index);

    // Takes the step from the boxes as they are in the state and starts it aside; false when the
    // boxes make no step (said in a message) or the user declined. A next step on the snapshot the
    // last step read asks first.
    bool RunStep(bool first);
    void RunDefaultStep(); // First Scan before the first step, else Next Scan
    bool Running() const { return state_.running; }
    uint32_t Progress() const; // 0..1000 of the step running
    void Cancel();
    // When the step running aside has ended: puts it in place (or says why it failed) and answers
    // true; false while it runs or when none runs.
    bool Finish();
    void Wait(); // until the step running has ended, then Finish
    void UndoStep();
    void NewSearch();

    // What the result rows lead to. GoTo answers whether the main list went there.
    bool GoTo(uint64_t row);
    void FindReferences(uint64_t row);
    void CopyCodes(const std::vector<uint64_t>& rows, uint32_t format, const std::string& valueText);
    void AppendCodes(const std::vector<uint64_t>& rows, uint32_t format, const std::string& valueText,
                     const std::string& path);
    // A new cheat in the Cheats window (links' toCheats) writing the value at the rows.
    void ToCheats(const std::vector<uint64_t>& rows, const std::string& valueText);
    // The window's line on what the last of Copy Codes and Append Codes did.
    const std::string& Note() const { return note_; }

  private:
    void Changed();
    void Error(const std::string& text);
    void Join();

    Host& host_;
    CheatLinks links_;
    CheatWindowState state_;
    std::function<void()> changed_, stepEnded_; // stepEnded_ under mutex_
    std::string note_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false; // under mutex_
    int running_ = -1;  // the snapshot of the step running
    std::unique_ptr<ScanProgress> progress_;
    CheatScanOutcome outcome_;
};
