#include "app/CheatListWindow.h"

#include "app/CheatWindow.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/Host.h"
#include "app/Live.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/Undo.h"
#include "core/codes/CheatEngine.h"
#include "core/codes/CodeList.h"
#include "core/codes/Export.h"
#include "core/codes/Pnach.h"
#include "core/image/ImageState.h"
#include "core/image/Prefs.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordAccess.h"
#include "core/image/WordImage.h"
#include "core/live/LiveBatch.h"
#include "isa/Processors.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

// The cheats running in an attached game. The engine holds every row's cheat in row order, the
// ones whose box is off switched off, so that a cheat going off keeps what its engine needs to put
// its words back.
struct LiveCheats {
    std::weak_ptr<LiveSession> session; // the attachment they run in
    LiveSource* source = nullptr;
    std::unique_ptr<LiveBatch> batch;
    std::unique_ptr<CheatEngine> engine;
    bool loaded = false;  // the engine holds the rows as they are
    bool restore = false; // a cheat went off: one more frame puts its words back (Mupen64Plus)
    size_t notesSeen = 0;
    std::string refused;                     // why the list does not run in this game
    std::vector<std::vector<uint32_t>> held; // per row
};

namespace {

constexpr const char* kPlacementKey = "cheat_list_window";
constexpr const char* kNewTitle = "New Cheat";

// Reads as zeros and keeps no write: switching a cheat off before it ever ran puts nothing back.
class NoRam final : public RamAccess {
  public:
    explicit NoRam(uint32_t size) : size_(size) {}
    uint32_t Size() const override { return size_; }
    bool Read(uint32_t, uint8_t* out, uint32_t n) override {
        std::fill(out, out + n, uint8_t(0));
        return true;
    }
    void Write(uint32_t, const uint8_t*, uint32_t) override {}

  private:
    uint32_t size_;
};

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

uint32_t LanguageOf(CheatConsole c) {
    return c == CheatConsole::Ps2 ? CPU_R5900 : c == CheatConsole::Ps1 ? CPU_R3000 : CPU_R4300;
}

std::optional<CheatConsole> ConsoleOfMode(const ModeRecord& mode) {
    switch (ProcessorOf(mode.Language)) {
    case CPU_R5900:
        return CheatConsole::Ps2;
    case CPU_R3000:
        return CheatConsole::Ps1;
    case CPU_R4300:
        return CheatConsole::N64;
    default:
        return std::nullopt;
    }
}

// The emulator's own form for a list begun here.
CheatForm DefaultForm(CheatConsole c) {
    return c == CheatConsole::Ps2   ? CheatForm::Pnach
           : c == CheatConsole::Ps1 ? CheatForm::DuckStation
                                    : CheatForm::Pj64;
}

uint32_t CodeFormatOf(CheatForm f) {
    switch (ConsoleOf(f)) {
    case CheatConsole::Ps2:
        return f == CheatForm::Pnach ? CODES_PNACH : CODES_PS2;
    case CheatConsole::Ps1:
        return CODES_PS1;
    case CheatConsole::N64:
        return CODES_N64;
    }
    return CODES_PS2;
}

// The forms that keep a cheat's enable box in the file.
bool FormKeepsEnabled(CheatForm f) {
    return f == CheatForm::DuckStationOld || f == CheatForm::Libretro;
}

void Changed(CheatListState& s, bool cheats) {
    ++s.revision;
    if (cheats && s.live) s.live->loaded = false;
}

void ShowRows(CheatListState& s) {
    s.rows.clear();
    for (size_t i = 0; i < s.list.cheats.size(); ++i)
        if (s.list.cheats[i].game == s.game) s.rows.push_back(i);
    s.on.resize(s.list.cheats.size(), 0);
}

// Lines as the readers hold them: trimmed, blank ones dropped.
std::vector<std::string> SplitCodes(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        std::string_view line =
            std::string_view(text).substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        line = TrimChars(line, " \t\r\v\f");
        if (!line.empty()) out.emplace_back(line);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

std::string JoinLines(const std::vector<std::string>& lines, const char* eol) {
    std::string s;
    for (const std::string& l : lines)
        s += l + eol;
    return s;
}

// Words of the N64 ROM header in the image's byte order.
bool RomHeader(const ImageState& img, uint32_t& crc1, uint32_t& crc2, uint8_t& country, std::string& name) {
    const uint32_t order = img.mode().ByteOrder;
    if (img.mode().FileType != FT_N64ROM || img.hData.size() < 0x40 ||
        (order != BO_LE32 && order != BO_V64 && order != BO_BE32) ||
        LoadWord(img.hData.data(), 0, order) != 0x80371240)
        return false;
    auto byte = [&](uint32_t i) {
        return uint8_t(LoadWord(img.hData.data(), i & ~3u, order) >> (8 * (3 - (i & 3))));
    };
    crc1 = LoadWord(img.hData.data(), 0x10, order);
    crc2 = LoadWord(img.hData.data(), 0x14, order);
    country = byte(0x3E);
    name.clear();
    for (uint32_t i = 0x20; i < 0x34; ++i) {
        const char c = char(byte(i));
        name += c >= 0x20 && c < 0x7F ? c : ' ';
    }
    name = std::string(TrimChars(name, " "));
    return true;
}

// The game of a list begun here: what the image tells of itself.
CheatGame ImageGame(Editor& ed) {
    CheatGame g;
    const ImageState& img = ed.Image;
    if (img.mode().FileType == FT_ELF && img.eFileCRC && ProcessorOf(img.mode().Language) == CPU_R5900) {
        g.crc = *img.eFileCRC;
        const std::string name = PnachFileName(*img.eFileCRC, img.eFileName);
        if (size_t us = name.find('_'); us != std::string::npos) g.serial = name.substr(0, us);
        g.name = PnachImageName(img.eFileName);
    }
    uint32_t a, b;
    uint8_t c;
    std::string romName;
    if (RomHeader(img, a, b, c, romName)) g.crc1 = a, g.crc2 = b, g.country = c, g.name = romName;
    if (LiveSource* src = LiveGameSource(ed)) {
        LiveInfo info = src->Info();
        if (!info.title.empty()) g.name = info.title;
        for (const auto& [key, value] : info.rows) {
            uint32_t v;
            if (key == "Serial" && !value.empty()) g.serial = value;
            if (key == "CRC" && value.size() == 8 && HexRun(value, v, 8) == 8) g.crc = v;
        }
    }
    return g;
}

void BeginList(Editor& ed, CheatListState& s, CheatConsole console) {
    s.list = CheatList{};
    s.list.form = DefaultForm(console);
    s.list.lineEnd = s.list.form == CheatForm::DuckStation ? "\n" : "\r\n";
    s.list.games.push_back(ImageGame(ed));
    s.game = 0;
    s.path.clear();
    s.open = true;
    s.on.clear();
    ShowRows(s);
    s.notes.clear();
}

std::string NewTitle(const CheatListState& s) {
    auto taken = [&](const std::string& t) {
        return std::any_of(s.list.cheats.begin(), s.list.cheats.end(),
                           [&](const Cheat& c) { return c.title == t; });
    };
    if (!taken(kNewTitle)) return kNewTitle;
    for (int n = 2;; ++n)
        if (std::string t = std::string(kNewTitle) + " " + std::to_string(n); !taken(t)) return t;
}

void AddCheat(CheatListState& s, std::vector<std::string> codes) {
    Cheat c;
    c.title = NewTitle(s);
    c.codes = std::move(codes);
    c.game = s.game;
    s.list.cheats.push_back(std::move(c));
    s.on.push_back(0);
    ShowRows(s);
    s.modified = true;
    Changed(s, true);
}

// The list's console against the image's (or the search's) mode; a list is begun when none is held.
bool ListFor(Editor& ed, CheatListState& s, const ModeRecord& mode, std::string& error) {
    std::optional<CheatConsole> console = ConsoleOfMode(mode);
    if (!console) {
        error = "The mode's processor runs no console's cheats.";
        return false;
    }
    if (!s.open) {
        BeginList(ed, s, *console);
        return true;
    }
    if (s.list.console() != *console) {
        error = std::string("The list holds ") + ConsoleName(s.list.console()) + " cheats; the mode is a " +
                ConsoleName(*console) + " mode.";
        return false;
    }
    return true;
}

// Apply Codes' reading of the lines: the first that is no code at all, and what it says of the rest.
bool CheckLikeApplyCodes(CheatConsole console, const std::vector<std::string>& lines, std::string& error,
                         std::vector<std::string>& notes) {
    // An option's value is asked of the player: any value reads.
    std::string text;
    std::vector<CodeOrigin> origins;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string l = lines[i];
        const bool option = l.find('?') != std::string::npos;
        std::replace(l.begin(), l.end(), '?', '0');
        text += l + "\n";
        origins.push_back({uint32_t(i + 1), 0, option});
    }
    CodeList read = ReadCodeList(text.data(), text.size(), LanguageOf(console), &origins);
    for (const CodeNote& n : read.skipped) {
        if (!n.unread) {
            notes.push_back(n.text);
            continue;
        }
        std::string t = n.text;
        if (size_t cut = t.rfind("; not applied"); cut != std::string::npos) t.erase(cut);
        if (n.line >= 1 && n.line <= lines.size()) t += " (" + lines[n.line - 1] + ")";
        error = t;
        return false;
    }
    return true;
}

bool SameCheat(const Cheat& a, const Cheat& b) {
    return a.title == b.title && a.author == b.author && a.description == b.description && a.codes == b.codes;
}

// The list written in its form and read back holds the edited cheat as it is: the form keeps it.
bool FormKeeps(const CheatListState& s, size_t index, const Cheat& edited, bool codes, std::string& error) {
    CheatList copy = s.list;
    copy.cheats[index] = edited;
    const std::string text = WriteCheatList(copy, copy.form);
    CheatList back;
    std::string why;
    const std::string form = FormName(copy.form);
    if (!ReadCheatList(text, s.path, back, why)) {
        error = "Written in " + form + ", the list no longer reads: " + why;
        return false;
    }
    if (back.cheats.size() == copy.cheats.size() &&
        std::any_of(back.cheats.begin(), back.cheats.end(),
                    [&](const Cheat& c) { return SameCheat(c, edited); }))
        return true;
    if (!codes) {
        error = "This does not stay as typed in " + form + ".";
        return false;
    }
    // The line that did not come back: of the cheat read back under the same title, else the one
    // in the same place.
    const Cheat* got = nullptr;
    for (const Cheat& c : back.cheats)
        if (c.title == edited.title) {
            got = &c;
            break;
        }
    if (!got && index < back.cheats.size()) got = &back.cheats[index];
    size_t i = 0;
    while (got && i < got->codes.size() && i < edited.codes.size() && got->codes[i] == edited.codes[i])
        ++i;
    if (i >= edited.codes.size()) i = edited.codes.empty() ? 0 : edited.codes.size() - 1;
    error = "line " + std::to_string(i + 1) + ": not kept as written in " + form +
            (edited.codes.empty() ? std::string() : " (" + edited.codes[i] + ")");
    return false;
}

// What the engine of the list's form says of a cheat's lines.
void EngineNotes(const CheatList& list, size_t index, std::vector<std::string>& notes) {
    std::unique_ptr<CheatEngine> e = CheatEngine::For(list.form);
    e->Load(list, {index});
    for (const EngineNote& n : e->Notes())
        notes.push_back(e->NoteText(n));
}

void StopLive(LiveCheats& L) {
    if (!L.engine || !L.batch) return;
    std::string error;
    if (!L.batch->Begin(error)) return;
    for (size_t k = 0; k < L.engine->Count(); ++k)
        L.engine->SetEnabled(k, false, *L.batch);
    L.engine->Run(*L.batch, {});
    L.batch->Flush(error);
}

bool Current(const Editor& ed, const LiveCheats& L) {
    return !L.session.expired() && L.session.lock() == ed.Live && LiveGameSource(ed) == L.source;
}

// The cheats' state in the game attached now; what ran in another attachment is dropped.
LiveCheats* LiveNow(Editor& ed, CheatListState& s) {
    if (s.live && !Current(ed, *s.live)) {
        s.live.reset();
        ++s.revision;
    }
    return s.live.get();
}

bool AnyOn(const CheatListState& s) {
    return std::any_of(s.rows.begin(), s.rows.end(), [&](size_t i) { return s.on[i] != 0; });
}

void ShowEngineNotes(CheatListState& s, LiveCheats& L) {
    const auto& notes = L.engine->Notes();
    for (; L.notesSeen < notes.size(); ++L.notesSeen)
        s.notes.push_back(L.engine->NoteText(notes[L.notesSeen]));
}

bool Load(Editor& ed, CheatListState& s, LiveCheats& L) {
    StopLive(L);
    L.engine.reset();
    L.batch = std::make_unique<LiveBatch>(*L.source); // the blocks of the cheats that went
    L.held.assign(s.rows.size(), {});
    L.notesSeen = 0;
    L.refused.clear();
    L.loaded = true;
    if (!ImageRunsCheats(ed.Image, s.list.console(), L.refused)) {
        s.notes.push_back("Not run in the game: " + L.refused);
        ++s.revision;
        return false;
    }
    L.engine = CheatEngine::For(s.list.form);
    L.engine->Load(s.list, s.rows);
    NoRam none(L.source->RamSize());
    for (size_t k = 0; k < s.rows.size(); ++k)
        if (!s.on[s.rows[k]]) L.engine->SetEnabled(k, false, none);
    ShowEngineNotes(s, L);
    ++s.revision;
    return true;
}

} // namespace

CheatListState& CheatsOf(Editor& ed) {
    if (!ed.Cheats) ed.Cheats = std::make_shared<CheatListState>();
    return *ed.Cheats;
}

std::vector<std::string> ImageGameIds(Editor& ed) {
    std::vector<std::string> ids;
    const CheatGame g = ImageGame(ed);
    if (!g.serial.empty()) ids.push_back(g.serial);
    if (g.crc) ids.push_back(Hex8(*g.crc));
    if (g.crc1 && g.crc2) {
        char c[3];
        std::snprintf(c, sizeof c, "%02X", g.country);
        ids.push_back(Hex8(*g.crc1) + "-" + Hex8(*g.crc2) + "-C:" + c);
    }
    return ids;
}

bool OpenCheatList(Editor& ed, const std::string& path) {
    CheatListState& s = CheatsOf(ed);
    if (!OfferSaveCheatList(ed)) return false;
    std::string text, error;
    if (!ReadCodeFile(path, text, kMaxCheatText + 1)) {
        TheHost(ed).Message("Unable to open file (" + path + ").", "Error");
        return false;
    }
    CheatList list;
    if (!ReadCheatList(text, path, list, error)) {
        TheHost(ed).Message(FileNameOf(path) + ": " + error, "Error");
        return false;
    }
    size_t game = 0;
    if (list.games.size() > 1) {
        const std::vector<std::string> ids = ImageGameIds(ed);
        std::vector<size_t> match;
        for (size_t g = 0; g < list.games.size(); ++g)
            if (std::any_of(ids.begin(), ids.end(),
                            [&](const std::string& id) { return GameMatches(list.games[g], id); }))
                match.push_back(g);
        if (match.size() == 1) {
            game = match[0];
        } else {
            if (match.empty())
                for (size_t g = 0; g < list.games.size(); ++g)
                    match.push_back(g);
            std::vector<std::string> labels;
            for (size_t g : match)
                labels.push_back(GameLabel(list.games[g]));
            size_t pick = 0;
            if (!TheHost(ed).ChooseItem("Cheats", "Game:", labels, pick) || pick >= match.size())
                return false;
            game = match[pick];
        }
    }
    s.list = std::move(list);
    s.path = path;
    s.open = true;
    s.modified = false;
    s.game = game;
    s.on.assign(s.list.cheats.size(), 0);
    for (size_t i = 0; i < s.list.cheats.size(); ++i)
        s.on[i] = s.list.cheats[i].enabled;
    ShowRows(s);
    s.notes.clear();
    s.notes.push_back("Read " + std::to_string(s.rows.size()) + (s.rows.size() == 1 ? " cheat" : " cheats") +
                      " of " + GameLabel(s.list.games[s.game]) + " (" + FormName(s.list.form) + ")");
    Changed(s, true);
    return true;
}

void PromptOpenCheatList(Editor& ed) {
    if (!OfferSaveCheatList(ed)) return;
    std::string path;
    uint32_t readOnly = 0;
    if (!DoFileOpen(TheHost(ed), path, readOnly)) return;
    OpenCheatList(ed, path);
}

void ShowCheatGame(Editor& ed, size_t game) {
    CheatListState& s = CheatsOf(ed);
    if (!s.open || game >= s.list.games.size() || game == s.game) return;
    s.game = game;
    ShowRows(s);
    Changed(s, true);
}

const Cheat* CheatAtRow(const CheatListState& s, size_t row) {
    return row < s.rows.size() ? &s.list.cheats[s.rows[row]] : nullptr;
}

std::string CheatRowTitle(const CheatListState& s, size_t row) {
    const Cheat* c = CheatAtRow(s, row);
    return !c ? std::string() : c->title.empty() ? "(untitled)" : c->title;
}

bool CheatRowOn(const CheatListState& s, size_t row) {
    return row < s.rows.size() && s.on[s.rows[row]];
}

std::string CheatCodesText(const CheatListState& s, size_t row) {
    const Cheat* c = CheatAtRow(s, row);
    return c ? JoinLines(c->codes, "\n") : std::string();
}

std::string CheatListCaption(const CheatListState& s) {
    if (!s.open) return "No cheat list: open one, or make a cheat from changed words";
    size_t on = 0;
    for (size_t i : s.rows)
        on += s.on[i] != 0;
    std::string t = (s.path.empty() ? std::string("(not saved)") : FileNameOf(s.path)) + ": " +
                    FormName(s.list.form) + ", " + GameLabel(s.list.games[s.game]) + ", " +
                    std::to_string(s.rows.size()) + (s.rows.size() == 1 ? " cheat" : " cheats") + " (" +
                    std::to_string(on) + " on)";
    return s.modified ? t + ", changed" : t;
}

bool CheatFormHasAuthor(CheatForm f) {
    return f == CheatForm::Pnach || f == CheatForm::DuckStation;
}

bool CheatFormHasDescription(CheatForm f) {
    return f != CheatForm::Raw && f != CheatForm::Libretro;
}

void SetCheatOn(Editor& ed, size_t row, bool on) {
    CheatListState& s = CheatsOf(ed);
    if (row >= s.rows.size() || bool(s.on[s.rows[row]]) == on) return;
    const size_t i = s.rows[row];
    s.on[i] = on;
    if (FormKeepsEnabled(s.list.form)) {
        s.list.cheats[i].enabled = on;
        s.modified = true;
    }
    ++s.revision;
    LiveCheats* L = LiveNow(ed, s);
    if (!L || !L->loaded || !L->engine || row >= L->engine->Count()) return;
    std::string error;
    if (on) {
        L->engine->SetEnabled(row, true, *L->batch);
        return;
    }
    // Off at once: the words its engine puts back go in one request now, or at the next frame.
    if (L->batch->Begin(error)) {
        L->engine->SetEnabled(row, false, *L->batch);
        L->batch->Flush(error);
    }
    L->restore = true;
    L->held[row].clear();
    if (!error.empty()) SetStatus(ed, 1, "Cheats: " + error);
}

bool NewCheatFromSelection(Editor& ed, std::string& error) {
    CheatListState& s = CheatsOf(ed);
    ImageState& img = ed.Image;
    if (img.ELFSize == 0) {
        error = "No image is open.";
        return false;
    }
    uint64_t first, last;
    if (ed.ListRange.any) {
        first = ed.ListRange.first(), last = ed.ListRange.last();
    } else if (ed.ListSelection >= 0) {
        first = last = img.CurrAddy + 4 * uint32_t(ed.ListSelection);
    } else {
        error = "Select the rows of the changed words first.";
        return false;
    }
    const ImageWords words(img);
    std::vector<uint32_t> marked;
    for (uint64_t p = first; p <= last; p += 4)
        if (words.Holds(uint32_t(p)) && words.Marked(uint32_t(p))) marked.push_back(uint32_t(p));
    if (marked.empty()) {
        error = "No changed word in the selection.";
        return false;
    }
    const bool wasOpen = s.open;
    if (!ListFor(ed, s, img.mode(), error)) return false;
    const uint32_t format = CodeFormatOf(s.list.form);
    std::vector<char> text;
    AtomicWriter w;
    w.AttachMemory(&text);
    for (uint32_t p : marked) {
        if (std::string why = RomCodeProblem(img, format, p); !why.empty()) {
            error = why;
            if (!wasOpen) s = CheatListState{};
            return false;
        }
        WriteDisPage(img, w, p, 1, format);
    }
    w.Flush();
    // A pnach page comes with its header lines: only the patch lines are codes.
    std::vector<std::string> codes;
    for (std::string& line : SplitCodes(std::string(text.begin(), text.end())))
        if (format != CODES_PNACH || line.rfind("patch=", 0) == 0) codes.push_back(std::move(line));
    AddCheat(s, std::move(codes));
    return true;
}

bool AppendSearchCheat(Editor& ed, const CheatWindowState& search, const std::vector<uint64_t>& rows,
                       const std::string& value, std::string& error) {
    CheatListState& s = CheatsOf(ed);
    if (!search.search.started()) {
        error = "Run a first scan before making a cheat.";
        return false;
    }
    const bool wasOpen = s.open;
    if (!ListFor(ed, s, search.search.mode(), error)) return false;
    auto text = CheatCodes(search, rows, CodeFormatOf(s.list.form), value, false, "", error);
    if (!text) {
        if (!wasOpen) s = CheatListState{};
        return false;
    }
    AddCheat(s, SplitCodes(*text));
    return true;
}

bool DeleteCheat(Editor& ed, size_t row) {
    CheatListState& s = CheatsOf(ed);
    if (row >= s.rows.size()) return false;
    const size_t i = s.rows[row];
    s.list.cheats.erase(s.list.cheats.begin() + std::ptrdiff_t(i));
    s.on.erase(s.on.begin() + std::ptrdiff_t(i));
    // The pieces name cheats by index: the cheat's own go with it.
    auto& pieces = s.list.pieces;
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [&](const CheatList::Piece& p) {
                                    return p.kind == CheatList::Piece::Entry && p.index == i;
                                }),
                 pieces.end());
    for (CheatList::Piece& p : pieces)
        if (p.kind == CheatList::Piece::Entry && p.index > i) --p.index;
    ShowRows(s);
    s.modified = true;
    Changed(s, true);
    return true;
}

bool SetCheatField(Editor& ed, size_t row, CheatField field, const std::string& text, std::string& error) {
    CheatListState& s = CheatsOf(ed);
    if (row >= s.rows.size()) return false;
    const size_t i = s.rows[row];
    Cheat edited = s.list.cheats[i];
    std::string& f = field == CheatField::Title    ? edited.title
                     : field == CheatField::Author ? edited.author
                                                   : edited.description;
    if (f == text) return true;
    const char* name = field == CheatField::Title    ? "title"
                       : field == CheatField::Author ? "author"
                                                     : "description";
    if (std::any_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; })) {
        error = std::string("The ") + name + " is one line.";
        return false;
    }
    if (!text.empty() && ((field == CheatField::Author && !CheatFormHasAuthor(s.list.form)) ||
                          (field == CheatField::Description && !CheatFormHasDescription(s.list.form)))) {
        error = std::string("The ") + name + " has no place in " + FormName(s.list.form) + ".";
        return false;
    }
    f = text;
    if (!FormKeeps(s, i, edited, false, error)) return false;
    s.list.cheats[i] = std::move(edited);
    s.modified = true;
    Changed(s, false);
    return true;
}

bool SetCheatCodes(Editor& ed, size_t row, const std::string& text, std::string& error) {
    CheatListState& s = CheatsOf(ed);
    if (row >= s.rows.size()) return false;
    const size_t i = s.rows[row];
    Cheat edited = s.list.cheats[i];
    edited.codes = SplitCodes(text);
    if (edited.codes == s.list.cheats[i].codes) return true;
    std::vector<std::string> notes;
    if (!CheckLikeApplyCodes(s.list.console(), edited.codes, error, notes)) return false;
    if (!FormKeeps(s, i, edited, true, error)) return false;
    s.list.cheats[i] = std::move(edited);
    EngineNotes(s.list, i, notes);
    s.notes = std::move(notes);
    s.modified = true;
    Changed(s, true);
    return true;
}

bool SetCheatButtons(Editor& ed, const std::string& text, std::string& error) {
    CheatListState& s = CheatsOf(ed);
    uint32_t bits = 0;
    const CheatConsole console =
        s.open ? s.list.console() : ConsoleOfMode(ed.Image.mode()).value_or(CheatConsole::Ps2);
    if (!CheatButtons(console, text, bits, error)) return false;
    s.buttons = bits;
    s.buttonsText = text;
    ++s.revision;
    return true;
}

bool ApplyCheatsOnce(Editor& ed, std::string& error) {
    CheatListState& s = CheatsOf(ed);
    CancelEdit(ed);
    std::vector<size_t> which;
    for (size_t i : s.rows)
        if (s.on[i]) which.push_back(i);
    if (which.empty()) {
        error = "No cheat is on: tick the cheats to run.";
        return false;
    }
    if (!ImageRunsCheats(ed.Image, s.list.console(), error)) return false;
    // A running game's RAM is read fresh, so its tests see this moment's values.
    if (IsLive(ed) && !ReadWholeGame(ed, error)) return false;
    std::unique_ptr<CheatEngine> engine = CheatEngine::For(s.list.form);
    engine->Load(s.list, which);
    std::vector<WordWrite> writes;
    if (!RunCheatsOnImage(*engine, ed.Image, {true, s.buttons}, writes, error)) return false;
    s.notes.clear();
    for (const EngineNote& n : engine->Notes())
        s.notes.push_back(engine->NoteText(n));
    ++s.revision;
    RecordEditStep(ed, writes);
    ShowPage(ed);
    if (ed.Image.eModified == 1) ShowModified(ed);
    SetStatus(ed, 1,
              std::to_string(writes.size()) + (writes.size() == 1 ? " word" : " words") + " changed by " +
                  std::to_string(which.size()) + (which.size() == 1 ? " cheat" : " cheats"));
    return true;
}

std::string SuggestedCheatFileName(Editor& ed) {
    CheatListState& s = CheatsOf(ed);
    if (!s.open) return {};
    std::string name = CheatFileName(s.list.games[s.game], s.list.form);
    const ImageState& img = ed.Image;
    if (name.empty() && s.list.form == CheatForm::Pnach && img.mode().FileType == FT_ELF && img.eFileCRC)
        name = PnachFileName(*img.eFileCRC, img.eFileName);
    if (name.empty() && !s.path.empty()) name = FileNameOf(s.path);
    return name;
}

namespace {

bool WriteListTo(Editor& ed, CheatListState& s, const std::string& path) {
    const std::string text = WriteCheatList(s.list, s.list.form);
    AtomicWriter w;
    if (!w.Create(path)) {
        TheHost(ed).Message("Unable to open file (" + path + ").", "Error");
        return false;
    }
    w.Put(text.data(), text.size());
    if (!w.Commit()) {
        TheHost(ed).Message("Unable to write file (" + path + ").", "Error");
        return false;
    }
    // Read back, so that the next save writes again only what changes from now on.
    CheatList back;
    std::string error;
    if (ReadCheatList(text, path, back, error) && back.games.size() == s.list.games.size()) {
        std::vector<char> on(back.cheats.size(), 0), used(s.list.cheats.size(), 0);
        for (size_t b = 0; b < back.cheats.size(); ++b)
            for (size_t o = 0; o < s.list.cheats.size(); ++o)
                if (!used[o] && back.cheats[b].game == s.list.cheats[o].game &&
                    SameCheat(back.cheats[b], s.list.cheats[o])) {
                    used[o] = 1;
                    on[b] = s.on[o];
                    break;
                }
        CheatList old = std::move(s.list);
        s.list = std::move(back);
        s.on = std::move(on);
        std::vector<size_t> rowsBefore = s.rows;
        ShowRows(s);
        bool same = rowsBefore.size() == s.rows.size();
        for (size_t r = 0; same && r < s.rows.size(); ++r)
            same = SameCheat(old.cheats[rowsBefore[r]], s.list.cheats[s.rows[r]]);
        if (!same && s.live) s.live->loaded = false;
    }
    s.path = path;
    s.modified = false;
    s.notes.assign(1, "Saved " + std::to_string(s.list.cheats.size()) +
                          (s.list.cheats.size() == 1 ? " cheat" : " cheats") + " to " + FileNameOf(path));
    ++s.revision;
    return true;
}

} // namespace

bool SaveCheatList(Editor& ed) {
    CheatListState& s = CheatsOf(ed);
    if (!s.open) return false;
    if (s.path.empty()) return SaveCheatListAs(ed);
    return WriteListTo(ed, s, s.path);
}

bool SaveCheatListAs(Editor& ed) {
    CheatListState& s = CheatsOf(ed);
    if (!s.open) return false;
    std::string path;
    if (!TheHost(ed).PromptSaveAs(path, SuggestedCheatFileName(ed))) return false;
    return WriteListTo(ed, s, path);
}

bool OfferSaveCheatList(Editor& ed) {
    if (!ed.Cheats || !ed.Cheats->open || !ed.Cheats->modified) return true;
    CheatListState& s = *ed.Cheats;
    const std::string name = s.path.empty() ? std::string("the new cheat list") : FileNameOf(s.path);
    Host::Answer a = TheHost(ed).AskSaveChanges("Save changes to " + name + "?", "Warning");
    if (a == Host::Answer::Cancel) return false;
    if (a == Host::Answer::No) return true;
    return SaveCheatList(ed);
}

void RunLiveCheats(Editor& ed) {
    if (!ed.Cheats || !ed.Cheats->open) return;
    CheatListState& s = *ed.Cheats;
    LiveSource* source = LiveGameSource(ed);
    if (!LiveNow(ed, s) && source) {
        s.live = std::make_shared<LiveCheats>();
        s.live->session = ed.Live;
        s.live->source = source;
        s.live->batch = std::make_unique<LiveBatch>(*source);
    }
    if (!s.live) return;
    LiveCheats& L = *s.live;
    const bool any = AnyOn(s);
    if (!L.loaded) {
        if (!any) {
            // Nothing to run: the old cheats stop, and the engine waits for a box.
            StopLive(L);
            L.engine.reset();
            L.held.assign(s.rows.size(), {});
            L.batch = std::make_unique<LiveBatch>(*source);
            return;
        }
        if (!Load(ed, s, L)) return;
    }
    if (!L.engine || (!any && !L.restore)) return;
    std::string error;
    if (!L.batch->Begin(error)) {
        SetStatus(ed, 1, "Cheats: " + error);
        return;
    }
    L.engine->Run(*L.batch, {false, s.buttons});
    if (!L.batch->Flush(error)) SetStatus(ed, 1, "Cheats: " + error);
    L.restore = false;
    if (L.engine->Notes().size() > L.notesSeen) {
        ShowEngineNotes(s, L);
        ++s.revision;
    }
    for (size_t k = 0; k < L.engine->Count() && k < L.held.size(); ++k)
        if (L.held[k] != L.engine->Held(k)) {
            L.held[k] = L.engine->Held(k);
            ++s.revision;
        }
}

bool CheatHoldsWord(const Editor& ed, uint32_t position) {
    if (!ed.Cheats || !ed.Cheats->live || !Current(ed, *ed.Cheats->live)) return false;
    for (const auto& h : ed.Cheats->live->held)
        if (std::binary_search(h.begin(), h.end(), position)) return true;
    return false;
}

std::string CheatRowHolds(const Editor& ed, size_t row) {
    if (!ed.Cheats || !ed.Cheats->live || !Current(ed, *ed.Cheats->live) ||
        row >= ed.Cheats->live->held.size())
        return {};
    const std::vector<uint32_t>& h = ed.Cheats->live->held[row];
    constexpr size_t kShown = 8;
    std::string t;
    for (size_t i = 0; i < h.size() && i < kShown; ++i)
        t += (i ? " " : "") + Hex8(AddressOfPosition(ed.Image.mode(), h[i]));
    if (h.size() > kShown) t += " (" + std::to_string(h.size() - kShown) + " more)";
    return t;
}

StartPlacement CheatListStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                       int frameTop, const WinRect* mainWindow) {
    return PrefsStartPlacement(kPlacementKey, screens, builtinW, builtinH, frameTop, mainWindow);
}

void StoreCheatListPlacement(uint32_t sizeType, const WinRect& normal) {
    StorePrefsPlacement(kPlacementKey, sizeType, normal);
}
