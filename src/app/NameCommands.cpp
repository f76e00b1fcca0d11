// Names the user types, the names file beside the image that keeps them, their undo steps,
// Export Symbols As and Find Functions.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/EditorPrefs.h"
#include "app/Host.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"

#include "core/image/Edit.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Messages.h"
#include "core/image/Prefs.h"
#include "core/image/Settings.h"
#include "core/names/SymbolForms.h"
#include "core/names/SymbolFunctions.h"
#include "core/image/AtomicWriter.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxRememberedImages = 64;

// The forms Export Symbols As offers, each with a line as it writes it.
struct SymbolFormItem {
    SymbolFormat format;
    const char* example;
};
constexpr SymbolFormItem kSymbolForms[] = {
    {SymbolFormat::Text, "80123450 PlayerUpdate"},
    {SymbolFormat::Linker, "PlayerUpdate = 0x80123450;"},
    {SymbolFormat::Splat, "PlayerUpdate = 0x80123450; // type:func size:0x40"},
    {SymbolFormat::Pcsx2, "00100000 PlayerUpdate,40"},
    {SymbolFormat::Armips, "80123450 PlayerUpdate"},
    {SymbolFormat::Armips2, "80123450 PlayerUpdate,00000040"},
    {SymbolFormat::Ghidra, "PlayerUpdate 0x80123450 f"},
    {SymbolFormat::Pj64, "80123450,code,PlayerUpdate"},
};

// The names file of each image in the second settings file: typednames.K.image=PATH and
// typednames.K.file=FILE.
std::string ImageKey(size_t k) {
    return "typednames." + std::to_string(k) + ".image";
}
std::string FileKey(size_t k) {
    return "typednames." + std::to_string(k) + ".file";
}

std::optional<std::string> RememberedNamesFile(const std::string& image) {
    for (size_t k = 0; k < kMaxRememberedImages; ++k)
        if (EditorPrefs().Get(ImageKey(k)) == image) return EditorPrefs().Get(FileKey(k));
    return std::nullopt;
}

void RememberNamesFile(const std::string& image, const std::string& file) {
    Prefs& p = EditorPrefs();
    std::optional<size_t> slot;
    for (size_t k = 0; k < kMaxRememberedImages && !slot; ++k)
        if (p.Get(ImageKey(k)) == image) slot = k;
    for (size_t k = 0; k < kMaxRememberedImages && !slot; ++k)
        if (!p.Get(ImageKey(k))) slot = k;
    if (!slot) return; // every slot taken: this one is not remembered
    if (p.Set(ImageKey(*slot), image)) p.Set(FileKey(*slot), file);
}

// The typed names in the PCSX2 form, written whole or not at all.
bool WriteNamesFile(Editor& ed) {
    std::vector<Symbol> typed;
    for (const Symbol& s : ed.Image.Symbols.symbols())
        if (s.origin == SymbolOrigin::Typed) typed.push_back(s);
    std::string text;
    WriteSymbols(typed, SymbolFormat::Pcsx2, text);
    AtomicWriter w;
    if (!w.Create(ed.NamesFile)) {
        ShowMessage("Unable to open file (SaveNames,1).", "Error");
        return false;
    }
    w.Put(text.data(), text.size());
    if (!w.Commit()) {
        ShowMessage("Unable to write file (SaveNames,2).", "Error");
        return false;
    }
    return true;
}

std::string TypedNameAt(const Editor& ed, uint32_t address) {
    for (const Symbol* s = ed.Image.Symbols.At(address);
         s && s < ed.Image.Symbols.symbols().data() + ed.Image.Symbols.size() && s->address == address; ++s)
        if (s->origin == SymbolOrigin::Typed) return std::string(s->name);
    return {};
}

// Puts `name` (none when empty) as the typed name of `address`, with what a carried name of it
// knows (looked up before the table changes: until Finish() it answers nothing).
struct TypedName {
    uint32_t address;
    std::string name;
    uint32_t size = 0;
    SymbolKind kind = SymbolKind::Label;
    DataType type = DataType::None;
};
TypedName WithCarried(const SymbolTable& t, uint32_t address, const std::string& name) {
    TypedName n{address, name};
    if (!name.empty())
        if (const Symbol* was = t.FindSymbol(name);
            was && was->address == address && was->origin == SymbolOrigin::Carried)
            n.size = was->size, n.kind = was->kind, n.type = was->type;
    return n;
}
void PutTypedName(SymbolTable& t, const TypedName& n, bool replace = true) {
    if (replace) t.Remove(n.address, SymbolOrigin::Typed);
    if (n.name.empty()) return;
    Symbol s;
    s.address = n.address, s.name = n.name, s.origin = SymbolOrigin::Typed;
    s.size = n.size, s.kind = n.kind, s.type = n.type;
    t.Add(s);
}

// The clash text when a name just put moved from another address.
std::string MovedName(const SymbolTable& t) {
    for (const SymbolClash& c : t.clashes())
        return "\"" + std::string(c.name) + "\" moved from " + Hex8(c.earlierAddress);
    return {};
}

std::string SetTypedName(Editor& ed, uint32_t address, const std::string& name) {
    PutTypedName(ed.Image.Symbols, WithCarried(ed.Image.Symbols, address, name));
    ed.Image.Symbols.Finish();
    return MovedName(ed.Image.Symbols);
}

// The names file of the first typed name: where it goes, beside the image by default. false when
// the user chose none.
bool EnsureNamesFile(Editor& ed) {
    if (!ed.NamesFile.empty()) return true;
    const std::string image = ed.ImageHasFile ? ed.Image.eFileName : std::string("names");
    std::string path;
    if (!TheHost(ed).PromptSaveTitled(path, "Save Typed Names As", image + ".sym")) return false;
    ed.NamesFile = path;
    if (ed.ImageHasFile) RememberNamesFile(ed.Image.eFileName, path);
    return true;
}

// What the edit box may be asked about: the selected row's target or the address its LUI pair
// builds, else the row's own address (the page's first row with none selected).
uint32_t DefaultNameAddress(Editor& ed) {
    const ModeRecord& m = ed.Image.mode();
    const int row = ed.ListSelection >= 0 ? ed.ListSelection : 0;
    const uint32_t position = ed.Image.CurrAddy + 4 * uint32_t(row);
    if (ed.ListSelection >= 0) {
        if (std::optional<uint32_t> t = FollowTarget(ed, position)) return AddressOfPosition(m, *t);
    }
    return AddressOfPosition(m, position);
}

// A name every form writes back whole and the assembler can take.
std::string NameProblem(const std::string& name) {
    if (name.find_first_of(" \t") != std::string::npos) return "A name holds no blanks.";
    for (char c : name)
        if (uint8_t(c) < 0x20 || c == 0x7F || c == ',' || c == '=' || c == ';' || c == '(' || c == ')' ||
            c == '+' || c == '-')
            return std::string("A name holds no '") + (uint8_t(c) < 0x20 || c == 0x7F ? '?' : c) + "'.";
    if (name[0] == '#' || name[0] == '.' || name[0] == '/' || (name[0] >= '0' && name[0] <= '9'))
        return "A name starts with a letter or '_'.";
    return {};
}

// The page again with the row of `address` selected where the page shows it, else the row that
// was, so that Enter and F2 go on from there.
void ShowNamed(Editor& ed, uint32_t address, const std::string& name, const std::string& moved) {
    std::string text = name.empty() ? "Name of " + Hex8(address) + " cleared" : Hex8(address) + " named " + name;
    if (!moved.empty()) text += " (" + moved + ")";
    const int was = ed.ListSelection;
    ShowPage(ed);
    const uint32_t p = TypedAddressToPosition(ed.Image, address);
    const uint32_t d = p - ed.Image.CurrAddy;
    const bool shown = p >= ed.Image.CurrAddy && d % 4 == 0 && d / 4 < ed.ListRows.size();
    SelectListRow(ed, shown ? int(d / 4) : was);
    SetStatus(ed, 1, text); // after the selection, whose names it would show
}

} // namespace

void DoNameAddress(Editor& ed) {
    CancelEdit(ed);
    const uint32_t suggested = DefaultNameAddress(ed);
    std::string current = TypedNameAt(ed, suggested);
    if (current.empty())
        if (const Symbol* s = ed.Image.Symbols.At(suggested)) current = s->name;
    std::string typed = Hex8(suggested) + (current.empty() ? "" : " " + current);
    if (!TheHost(ed).PromptText("Name Address", "&Address and name (no name clears the typed one):", typed)) return;

    std::string_view line = TrimChars(typed, " \t");
    const size_t blank = line.find_first_of(" \t");
    const std::string addressText(line.substr(0, blank));
    const std::string name(blank == std::string_view::npos ? std::string_view()
                                                           : TrimChars(line.substr(blank), " \t"));
    uint32_t address;
    std::string error;
    if (!ReadTypedAddress(ed.Image, addressText, address, error)) {
        SetStatus(ed, 1, error);
        return;
    }
    if (!name.empty())
        if (std::string why = NameProblem(name); !why.empty()) {
            SetStatus(ed, 1, why);
            return;
        }
    const std::string before = TypedNameAt(ed, address);
    if (before == name) return;
    if (!EnsureNamesFile(ed)) return;
    const std::string moved = SetTypedName(ed, address, name);
    ed.NamesDone.push_back({ed.EditHistory.DoneCount(), address, before, name});
    ed.NamesUndone.clear();
    WriteNamesFile(ed);
    ShowNamed(ed, address, name, moved);
    NotifyView(ed, VIEW_MENUS);
}

bool NameStepWaiting(const Editor& ed, bool undo) {
    const std::vector<Editor::NameStep>& steps = undo ? ed.NamesDone : ed.NamesUndone;
    return !steps.empty() && steps.back().at == ed.EditHistory.DoneCount();
}

bool StepNameHistory(Editor& ed, bool undo) {
    if (!NameStepWaiting(ed, undo)) return false;
    std::vector<Editor::NameStep>& from = undo ? ed.NamesDone : ed.NamesUndone;
    std::vector<Editor::NameStep>& to = undo ? ed.NamesUndone : ed.NamesDone;
    // Joined steps go together: undo from a group's last step back to its first, redo onwards.
    std::vector<TypedName> put;
    for (bool more = true; more && !from.empty();) {
        Editor::NameStep step = from.back();
        from.pop_back();
        put.push_back(WithCarried(ed.Image.Symbols, step.address, undo ? step.before : step.after));
        more = undo ? step.joined : !from.empty() && from.back().joined;
        to.push_back(std::move(step));
    }
    for (const TypedName& n : put)
        PutTypedName(ed.Image.Symbols, n);
    ed.Image.Symbols.Finish();
    const size_t steps = put.size();
    const std::string moved = MovedName(ed.Image.Symbols);
    if (!ed.NamesFile.empty()) WriteNamesFile(ed);
    const Editor::NameStep& done = to.back();
    if (steps == 1) {
        ShowNamed(ed, done.address, undo ? done.before : done.after, moved);
    } else {
        SetStatus(ed, 1, std::to_string(steps) + (undo ? " names taken back" : " names kept again"));
        ShowPage(ed);
    }
    NotifyView(ed, VIEW_MENUS);
    return true;
}

size_t CountCarriedNames(const Editor& ed) {
    const std::vector<Symbol>& all = ed.Image.Symbols.symbols();
    return size_t(std::count_if(all.begin(), all.end(), [&](const Symbol& s) {
        return s.origin == SymbolOrigin::Carried && TypedNameAt(ed, s.address).empty();
    }));
}

size_t KeepCarriedNames(Editor& ed) {
    // Those shown: a name the user typed since stays.
    std::vector<TypedName> carried;
    for (const Symbol& s : ed.Image.Symbols.symbols())
        if (s.origin == SymbolOrigin::Carried && TypedNameAt(ed, s.address).empty())
            carried.push_back({s.address, std::string(s.name), s.size, s.kind, s.type});
    if (carried.empty()) {
        SetStatus(ed, 1, "No names found to keep.");
        return 0;
    }
    if (!EnsureNamesFile(ed)) return 0;
    // The carried names stay beneath: taking the step back shows them again, lighter.
    const size_t at = ed.EditHistory.DoneCount();
    for (size_t i = 0; i < carried.size(); ++i) {
        PutTypedName(ed.Image.Symbols, carried[i], false);
        ed.NamesDone.push_back({at, carried[i].address, {}, carried[i].name, i > 0});
    }
    ed.NamesUndone.clear();
    ed.Image.Symbols.Finish();
    WriteNamesFile(ed);
    SetStatus(ed, 1, std::to_string(carried.size()) + (carried.size() == 1 ? " name" : " names") + " kept in " +
                         ed.NamesFile);
    ShowPage(ed);
    NotifyView(ed, VIEW_MENUS);
    return carried.size();
}

void LoadTypedNames(Editor& ed, const std::string& imagePath) {
    ed.NamesFile.clear();
    ed.NamesDone.clear();
    ed.NamesUndone.clear();
    if (imagePath.empty()) return;
    std::optional<std::string> file = RememberedNamesFile(imagePath);
    if (!file || file->empty()) return;
    ed.NamesFile = *file;
    SymbolFileReport report;
    std::string error;
    if (!LoadSymbolFile(*file, ed.Image.Symbols, report, error, SymbolFormat::Auto, SymbolOrigin::Typed))
        SetStatus(ed, 1, "Names file not found: " + *file);
}

void DoExportSymbols(Editor& ed) {
    CancelEdit(ed);
    std::vector<std::string> items;
    for (const SymbolFormItem& i : kSymbolForms)
        items.push_back(std::string(SymbolFormatName(i.format)) + "  " + i.example);
    size_t pick = 3; // pcsx2
    if (!TheHost(ed).ChooseItem("Export Symbols As", "&Form:", items, pick) || pick >= std::size(kSymbolForms))
        return;
    const SymbolFormat f = kSymbolForms[pick].format;
    std::vector<Symbol> names = ed.Image.Symbols.symbols();
    const bool found = std::any_of(names.begin(), names.end(),
                                   [](const Symbol& s) { return s.origin == SymbolOrigin::Found; });
    if (found && !TheHost(ed).AskYesNo("Write the functions found as well?", "Warning"))
        std::erase_if(names, [](const Symbol& s) { return s.origin == SymbolOrigin::Found; });
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return;
    std::string text;
    const size_t skipped = WriteSymbols(names, f, text);
    AtomicWriter w;
    if (!w.Create(path)) {
        ShowMessage("Unable to open file (SaveSymbols,1).", "Error");
        return;
    }
    w.Put(text.data(), text.size());
    if (!w.Commit()) {
        ShowMessage("Unable to write file (SaveSymbols,2).", "Error");
        return;
    }
    const size_t n = names.size() - skipped;
    SetStatus(ed, 1, std::to_string(n) + (n == 1 ? " name" : " names") + " written to " + path +
                         (skipped ? "; " + std::to_string(skipped) + " the form cannot hold left out" : ""));
}

void DoFindFunctions(Editor& ed) {
    CancelEdit(ed);
    SymbolTable& t = ed.Image.Symbols;
    t.RemoveOrigin(SymbolOrigin::Found);
    t.Finish();
    const size_t n = AddFoundFunctions(t, FindImageFunctions(ed.Image, &t));
    SetStatus(ed, 1, std::to_string(n) + (n == 1 ? " function found" : " functions found"));
    ShowPage(ed);
    NotifyView(ed, VIEW_MENUS);
}
