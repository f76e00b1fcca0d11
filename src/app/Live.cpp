// Attaching the editor to a running game, refreshing its rows and detaching.
#include "app/Live.h"

#include "app/CommandTable.h"
#include "app/CheatListWindow.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"
#include "app/Undo.h"
#include "core/files/ImageFiles.h"
#include "core/live/LiveImage.h"
#include "core/image/Prefs.h"
#include "core/image/AtomicWriter.h"
#include "text/TextKit.h"

#include <map>
#include <unordered_map>

// The words as the history stores them: into the game first, and into the image only once the
// game holds them.
class LiveWords final : public WordImage {
  public:
    LiveWords(Editor& ed, LiveImage& live) : ed_(ed), base_(ed.Image), live_(live) {}
    bool Holds(uint32_t position) const override { return base_.Holds(position); }
    uint32_t Word(uint32_t position) const override { return base_.Word(position); }
    bool Marked(uint32_t position) const override { return base_.Marked(position); }
    void Put(const WordWrite* writes, size_t n) override {
        std::string first;
        size_t failed = 0;
        for (size_t i = 0; i < n; ++i) {
            std::string error;
            if (!base_.Holds(writes[i].position)) continue;
            if (live_.WriteWord(writes[i].position, writes[i].word, error))
                base_.Put(&writes[i], 1);
            else if (failed++ == 0)
                first = Hex8(writes[i].position) + ": " + error;
        }
        if (failed)
            TheHost(ed_).Message("Unable to write to the game (" + std::to_string(failed) + " of " +
                                     std::to_string(n) + " words not stored).\n" + first,
                                 "Error");
    }

  private:
    Editor& ed_;
    ImageWords base_;
    LiveImage& live_;
};

struct LiveSession {
    LiveImage image;
    std::unique_ptr<LiveWords> words;
    std::string title;
    std::map<uint32_t, uint32_t> frozen;              // position, word held there
    std::unordered_map<uint32_t, uint32_t> changedAt; // position, tick it changed at
    uint32_t tick = 0;
    bool stopped = false;
};

bool IsLive(const Editor& ed) {
    return ed.Live != nullptr;
}

std::string LiveTitle(const Editor& ed) {
    return ed.Live ? ed.Live->title : std::string();
}

static bool LiveRunning(const Editor& ed) {
    return ed.Live && !ed.Live->stopped;
}

LiveSource* LiveGameSource(const Editor& ed) {
    return LiveRunning(ed) ? ed.Live->image.Source() : nullptr;
}

static void ShowGone(Editor& ed) {
    ed.Live->stopped = true;
    SetStatus(ed, 1,
              "The game is gone (" + ed.Live->image.Source()->Lost() + "): the list no longer refreshes");
}

void DetachGame(Editor& ed) {
    if (!ed.Live) return;
    ed.EditHistory.SetImage(ed.Words);
    ed.Live.reset(); // a GDB target is told to run on
    ed.MainTitle = kMainCaption;
    SetStatus(ed, 1, "Detached");
    NotifyView(ed, VIEW_TITLE | VIEW_COLORS | VIEW_MENUS);
}

bool AttachToGame(Editor& ed, const std::string& targetText) {
    LiveTarget target;
    std::string error;
    if (!ParseLiveTarget(targetText, target, error)) {
        TheHost(ed).Message(error, "Error");
        return false;
    }
    auto source = OpenLive(target, ed.Image.Mode, LiveOptionsFrom(EditorPrefs()), error);
    if (!source) {
        TheHost(ed).Message(error, "Error");
        return false;
    }
    // Read the whole RAM beside the image first, so a failure keeps the image as it was.
    auto session = std::make_shared<LiveSession>();
    ModeRecord mode;
    ImageState aside(mode);
    session->title = source->Caption();
    session->image.Attach(aside, std::move(source));
    if (!session->image.EnsureAll(error)) {
        TheHost(ed).Message("Unable to read the game's RAM: " + error, "Error");
        return false;
    }
    DetachGame(ed);
    session->image.MoveTo(ed.Image);
    session->words = std::make_unique<LiveWords>(ed, session->image);
    ed.Live = session;
    ed.ImageHasFile = false;
    ed.OpenedFileType = FT_RAW;
    ed.ModeItem = 0x300 | ed.Image.Mode.ModeId;
    // A new link starts clean: "Modified" of the image it replaces is no longer true, and the
    // saved point the history returns to is this first read.
    SetStatus(ed, 0, "");
    ClearEditHistory(ed);
    ed.EditHistory.SetImage(*session->words);
    SymbolsImageChanged(ed, {});
    ShowPage(ed);
    ed.MainTitle = std::string(kMainCaption) + " - " + session->title;
    const uint32_t unreadable = session->image.Unreadable();
    SetStatus(ed, 1,
              "Attached to " + session->title +
                  (unreadable ? " (" + std::to_string(unreadable) + " pages unreadable, shown as 0)" : ""));
    // The game runs between refreshes; a GDB stub that cannot be read while it runs is stopped
    // for each one.
    if (!ed.Live->image.Source()->LetRun(error)) ShowGone(ed);
    NotifyView(ed, VIEW_TITLE | VIEW_PAGE | VIEW_COLORS | VIEW_MENUS);
    return true;
}

bool LiveRowColors(const Editor& ed, uint32_t position, uint32_t& text, uint32_t& back) {
    if (!ed.Live) return false;
    if (ed.Live->changedAt.count(position)) {
        text = 0x0000C0; // dark red on light yellow (COLORREF is 0x00BBGGRR)
        back = 0x80FFFF;
        return true;
    }
    if (ed.Live->frozen.count(position) || CheatHoldsWord(ed, position)) {
        text = 0x800000; // dark blue on light blue
        back = 0xFFE8C8;
        return true;
    }
    return false;
}

namespace {

void Refresh(Editor& ed) {
    if (!LiveRunning(ed)) return;
    LiveSession& s = *ed.Live;
    // The caption names the game even after Save As named a snapshot file.
    const std::string title = std::string(kMainCaption) + " - " + s.title;
    if (ed.MainTitle != title) {
        ed.MainTitle = title;
        NotifyView(ed, VIEW_TITLE);
    }
    ++s.tick;
    std::string error;
    for (const auto& [position, word] : s.frozen)
        if (!s.image.WriteWord(position, word, error)) break;
    // Before the shown rows are read, so that they show what the cheats wrote.
    if (error.empty()) RunLiveCheats(ed);
    std::vector<uint32_t> changed;
    if (error.empty() && !ed.ListRows.empty())
        s.image.Refresh(ed.Image.CurrAddy, uint32_t(ed.ListRows.size()) * 4, changed, error);
    if (!error.empty()) {
        if (!s.image.Source()->Alive())
            ShowGone(ed);
        else
            SetStatus(ed, 1, "Refresh failed: " + error);
        return;
    }
    bool recoloured = false;
    for (auto it = s.changedAt.begin(); it != s.changedAt.end();)
        if (s.tick - it->second >= LiveChangedTicks) {
            it = s.changedAt.erase(it);
            recoloured = true;
        } else {
            ++it;
        }
    for (uint32_t p : changed)
        s.changedAt[p] = s.tick;
    // An open edit box keeps its row as it is until it closes.
    if (!changed.empty() && !ed.lvEditedItem.active)
        ShowPage(ed);
    else if (recoloured || !changed.empty())
        NotifyView(ed, VIEW_COLORS);
}

// The selected rows' positions: the range when there is one, else the selected row.
std::vector<uint32_t> SelectedPositions(const Editor& ed) {
    std::vector<uint32_t> out;
    if (ed.ListRange.any) {
        for (uint64_t p = ed.ListRange.first(); p <= ed.ListRange.last() && out.size() < 4096; p += 4)
            out.push_back(uint32_t(p));
    } else if (ed.ListSelection >= 0) {
        out.push_back(ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection));
    }
    return out;
}

void Freeze(Editor& ed) {
    if (!LiveRunning(ed)) return;
    size_t n = 0;
    for (uint32_t p : SelectedPositions(ed))
        if (ed.Words.Holds(p)) {
            ed.Live->frozen[p] = ed.Words.Word(p);
            ++n;
        }
    SetStatus(ed, 1, std::to_string(ed.Live->frozen.size()) + " words frozen");
    if (n) NotifyView(ed, VIEW_COLORS | VIEW_MENUS);
}

void Unfreeze(Editor& ed) {
    if (!ed.Live) return;
    std::vector<uint32_t> sel = SelectedPositions(ed);
    size_t before = ed.Live->frozen.size();
    for (uint32_t p : sel)
        ed.Live->frozen.erase(p);
    if (ed.Live->frozen.size() == before) ed.Live->frozen.clear(); // nothing selected was frozen: all go
    SetStatus(ed, 1, std::to_string(ed.Live->frozen.size()) + " words frozen");
    NotifyView(ed, VIEW_COLORS | VIEW_MENUS);
}

void Attach(Editor& ed) {
    CancelEdit(ed);
    if (!ed.Live && !OfferSave(ed)) return;
    std::vector<LiveCandidate> found = FindLiveTargets(LiveOptionsFrom(EditorPrefs()));
    std::string target;
    if (!TheHost(ed).ChooseLiveTarget(found, target)) return;
    AttachToGame(ed, target);
}

// The whole RAM is read into the image first, so the cheat search's open image is this moment's
// RAM even when the file prompt is cancelled.
void Snapshot(Editor& ed) {
    if (!LiveRunning(ed)) return;
    std::vector<uint8_t> ram;
    std::string error;
    if (!ed.Live->image.Snapshot(ram, error)) {
        if (!ed.Live->image.Source()->Alive()) ShowGone(ed);
        TheHost(ed).Message("Unable to read the game's RAM: " + error, "Error");
        return;
    }
    ShowPage(ed);
    SetStatus(ed, 1, "The whole RAM was read");
    std::string path;
    if (!TheHost(ed).PromptSaveTitled(path, "Save Snapshot of the Game's RAM As", {})) return;
    AtomicWriter w;
    if (!w.Create(path)) {
        TheHost(ed).Message("Unable to open file (TakeSnapshot,1).", "Error");
        return;
    }
    w.Put(reinterpret_cast<const char*>(ram.data()), ram.size());
    if (!w.Commit()) {
        TheHost(ed).Message("Unable to write file (TakeSnapshot,2).", "Error");
        return;
    }
    SetStatus(ed, 1, "Snapshot saved");
}

} // namespace

bool ReadWholeGame(Editor& ed, std::string& error) {
    if (!LiveRunning(ed)) {
        error = "The editor is not attached to a running game.";
        return false;
    }
    std::vector<uint8_t> ram;
    if (!ed.Live->image.Snapshot(ram, error)) {
        if (!ed.Live->image.Source()->Alive()) ShowGone(ed);
        return false;
    }
    return true;
}

namespace {

bool Running(const Editor& ed) {
    return LiveRunning(ed);
}
bool Attached(const Editor& ed) {
    return IsLive(ed);
}
bool Frozen(const Editor& ed) {
    return ed.Live && !ed.Live->frozen.empty();
}

const CommandRow kRows[] = {
    {MNU_ATTACH, Attach, nullptr, nullptr, {MenuId::File, nullptr, 150}, "A&ttach To Running Game..."},
    {MNU_DETACH, DetachGame, Attached, nullptr, {MenuId::File, nullptr, 160}, "Detac&h"},
    {MNU_SNAPSHOT, Snapshot, Running, nullptr, {MenuId::File, nullptr, 170}, "Take Sna&pshot..."},
    {MNU_FREEZE, Freeze, Running, nullptr, {MenuId::Edit, nullptr, 190}, "Free&ze", "Ctrl+K"},
    {MNU_UNFREEZE, Unfreeze, Frozen, nullptr, {MenuId::Edit, nullptr, 200}, "U&nfreeze", "Ctrl+Shift+K"},
    {LIVE_REFRESH, Refresh, nullptr, nullptr},
};

} // namespace

std::span<const CommandRow> LiveCommandRows() {
    return kRows;
}
