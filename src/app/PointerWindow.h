// The pointer window's behaviour: opened on a cheat search result with its snapshots as the first
// session, more sessions added (a file or the open image, each with the value's address there),
// the scan run aside, the chains listed row by row, and what a chain leads to: codes and its base
// in the main list.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CheatWindow.h"
#include "core/search/PointerScan.h"

class Host;
struct ImageState;

struct PointerWindowState {
    // The value's type, from the cheat search: how a value to write is typed, and its width.
    ScanType type = ScanType::U32;
    uint32_t width = 4;

    std::vector<PointerSession> sessions;
    int current = -1; // the session a plain write is for: the last added unless another is picked

    // The options, as the boxes hold them.
    std::string depth = "4", maxOffset = "1000", statics, limit = "10000";
    bool anyAlign = false;

    // The last scan and what it was run on.
    std::optional<PointerScanResult> result;
    std::vector<PointerSession> scanned;
    PointerOptions options;
    bool running = false;
};

// The window for cheat search result `row`: the snapshots its steps read (of the search's size),
// with the result's address. Nothing, with the reason, when there is no such result.
std::optional<PointerWindowState> PointerWindowFromCheat(const CheatWindowState& cheat, uint64_t row,
                                                         std::string& error);

// Add Session...: a snapshot file read in the first session's mode, then the value's address in it.
// Add Open Image...: the open image as it is now. Both ask through the host; false when cancelled
// or refused (the reason shown).
bool AddPointerFileSession(PointerWindowState& s, Host& host);
bool AddPointerImageSession(PointerWindowState& s, const ImageState& img, Host& host);
void RemovePointerSession(PointerWindowState& s, int index);
// "name: 00110048", "name and 2 more snapshots: 00110048".
std::vector<std::string> PointerSessionTexts(const PointerWindowState& s);

// A scan taken from the boxes, ready to run aside (it holds the snapshots it reads).
struct PointerScanRequest {
    std::vector<PointerSession> sessions;
    PointerOptions options;
};
std::optional<PointerScanRequest> PreparePointerScan(const PointerWindowState& s, std::string& error);
struct PointerScanOutcome {
    std::optional<PointerScanResult> result;
    std::string error; // empty when cancelled
};
// Reads only the request: safe on another thread.
PointerScanOutcome RunPointerScan(const PointerScanRequest& r, ScanProgress* progress);
// Puts a finished scan in place; false (the last results as they were) when it failed or was cancelled.
bool ApplyPointerScan(PointerWindowState& s, PointerScanRequest&& r, PointerScanOutcome&& o);

// One scan run aside, so the window stays live: started from the window's state (the request holds
// its own sessions), polled for its progress and its end, cancelled, and put in place on the
// window's own thread. Destroying it cancels the scan and waits for it.
class PointerScanJob {
  public:
    PointerScanJob() = default;
    PointerScanJob(const PointerScanJob&) = delete;
    PointerScanJob& operator=(const PointerScanJob&) = delete;
    ~PointerScanJob() { Stop(); }

    // false with the reason when the window's boxes make no scan (nothing started then).
    bool Start(PointerWindowState& s, std::string& error);
    bool Running() const { return progress_ != nullptr; }
    bool Done() const { return done_.load(); }
    unsigned Permille() const { return progress_ ? unsigned(progress_->permille.load()) : 0; }
    void Cancel() {
        if (progress_) progress_->cancel = true;
    }
    // Once Done: the results into the window; false with the scan's message (empty when cancelled).
    bool Finish(PointerWindowState& s, std::string& error);
    // Waits for the end (tests, closing); the results are still Finish's.
    void Wait();
    // Cancels and waits, dropping the results.
    void Stop();

  private:
    std::unique_ptr<ScanProgress> progress_;
    std::unique_ptr<PointerScanRequest> request_;
    std::unique_ptr<PointerScanOutcome> outcome_;
    std::thread worker_;
    std::atomic<bool> done_{false};
};

// The count and what to know about it: where bases were looked for, one session, a walk stopped
// early, and on the PS1 and N64 that their devices have no pointer codes.
std::string PointerStatusText(const PointerWindowState& s);

// The results: column 0 the chain, then one column per snapshot scanned with the addresses the
// chain passes through there, formatted when asked for.
std::vector<std::string> PointerColumns(const PointerWindowState& s);
uint64_t PointerRowCount(const PointerWindowState& s);
std::string PointerCell(const PointerWindowState& s, uint64_t row, int column);

// Copy Codes: for the PS2 each chain as a PCSX2 pointer code writing the typed value (CODES_PNACH
// or CODES_PS2); on the PS1 and N64, whose devices have none, the plain write at the address the
// chain reaches in the current session, in the console's codes. Nothing, with the reason, when the
// value does not read or no row is given.
std::optional<std::string> PointerCodes(const PointerWindowState& s, const std::vector<uint64_t>& rows,
                                        uint32_t CodeFormat, const std::string& valueText,
                                        std::string& error);
bool PointerHasCodes(const PointerWindowState& s); // the PS2: pointer codes exist

// Go To: the main list position of a chain's base, when the open image is RAM of the scan's console
// and holds it.
std::optional<uint32_t> PointerBasePosition(const PointerWindowState& s, const ImageState& img, uint64_t row);
