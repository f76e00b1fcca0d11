// Symbols, labels and references in the editor.
#include "app/Commands.h"
#include "app/EditorInternal.h"
#include "app/EditLoop.h"
#include "app/Features.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "app/Symbols.h"

#include "core/Edit.h"
#include "core/Elf.h"
#include "core/Export.h"
#include "core/ImageRefs.h"
#include "core/ImageState.h"
#include "core/ImageSymbols.h"
#include "core/Messages.h"
#include "core/Misc.h"
#include "core/Prefs.h"
#include "core/Settings.h"
#include "core/TextWriter.h"
#include "disasm/Dislib.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kNamesKey = "namesInOperands";
constexpr size_t kMaxRememberedImages = 64;

// Symbol files per image in the second settings file: symbols.K.image=PATH and
// symbols.K.file.M=FILE, in the order they were loaded.
std::string ImageKey(size_t k) {
    return "symbols." + std::to_string(k) + ".image";
}
std::string FileKey(size_t k, size_t m) {
    return "symbols." + std::to_string(k) + ".file." + std::to_string(m);
}

std::optional<size_t> RememberedSlot(const std::string& image) {
    for (size_t k = 0; k < kMaxRememberedImages; ++k)
        if (EditorPrefs().Get(ImageKey(k)) == image) return k;
    return std::nullopt;
}

void Remember(const std::string& image, const std::string& file) {
    Prefs& p = EditorPrefs();
    std::optional<size_t> slot = RememberedSlot(image);
    if (!slot) {
        for (size_t k = 0; k < kMaxRememberedImages && !slot; ++k)
            if (!p.Get(ImageKey(k))) slot = k;
        if (!slot) return; // every slot taken: this one is not remembered
        if (!p.Set(ImageKey(*slot), image)) return;
    }
    size_t m = 0;
    for (; p.Get(FileKey(*slot, m)); ++m)
        if (p.Get(FileKey(*slot, m)) == file) return;
    p.Set(FileKey(*slot, m), file);
}

std::string LoadReport(const std::string& path, const SymbolFileReport& r) {
    std::string text =
        std::to_string(r.loaded) + (r.loaded == 1 ? " name" : " names") + " loaded from " + path;
    if (r.badLines != 0) {
        text += "; " + std::to_string(r.badLines) + (r.badLines == 1 ? " line" : " lines") + " skipped:";
        for (size_t i = 0; i < r.errors.size() && i < 20; ++i)
            text += "\n" + r.errors[i].Describe();
        if (r.badLines > 20) text += "\n...";
    }
    for (size_t i = 0; i < r.clashes.size() && i < 20; ++i)
        text += "\n" + r.clashes[i].Describe();
    if (r.clashCount > 20) text += "\n...";
    return text;
}

void ImageMenus() {
    uint32_t s = Image.ELFSize != 0 ? MS_ENABLED : MS_GREYED;
    for (uint32_t id : {MNU_LOADSYMBOLS, MNU_SAVETEXT_LABELS, MNU_FINDREFS})
        SetMenuState(id, s);
}

void DoLoadSymbols() {
    if (lvEditedItem.active) MainCommand(LSV_ENDEDIT, 0);
    std::string path;
    uint32_t readOnly = 0;
    if (!TheHost().PromptOpen(path, readOnly)) return;
    SymbolFileReport report;
    std::string error;
    if (!AddSymbolFile(path, report, error)) {
        ShowMessage(error, "Error");
        return;
    }
    if (ImageHasFile) Remember(Image.eFileName, path);
    if (report.badLines || report.clashCount) ShowMessage(LoadReport(path, report), "Warning");
    SymbolFileReport loaded;
    loaded.loaded = report.loaded;
    SetStatus(1, LoadReport(path, loaded));
    ShowPage();
}

void DoSaveWithLabels() {
    if (lvEditedItem.active) MainCommand(LSV_ENDEDIT, 0);
    std::string path;
    if (!DoFileSave(TheHost(), path)) return;
    PrintDisFile(Image, path.c_str(), 0, CODES_LABELS);
}

// The image offset of a list position, when the image holds it.
std::optional<uint32_t> OffsetOf(uint32_t position) {
    uint32_t off = position;
    if (Settings.CurrentMode.FileType == FT_ELF) {
        if (!MapELF32Address(Image, position, off)) return std::nullopt;
    } else if (position >= Image.ELFSize) {
        return std::nullopt;
    }
    return off;
}

uint32_t ShownAddress(uint32_t position) {
    const ModeRecord& m = Settings.CurrentMode;
    return (position + m.VirtualOffset) | m.AddressMask;
}

std::string Named(uint32_t address) {
    const Symbol* s = ImageSymbols().At(address);
    return s ? std::string(s->name) : std::string();
}

void DoFindReferences() {
    std::optional<uint32_t> target;
    std::string typed;
    if (lvEditedItem.active && lvEditedItem.column == 0) {
        typed = EditBoxText; // Go To's cell: references to what was typed there
        MainCommand(LSV_ENDEDIT, 0);
    } else if (lvEditedItem.active) {
        MainCommand(LSV_ENDEDIT, 0);
    }
    if (typed.empty() && ListSelection >= 0)
        target = ShownAddress(Image.CurrAddy + 4 * uint32_t(ListSelection));
    else if (typed.empty() && !TheHost().PromptText("Find References", "Address or name:", typed))
        return;
    if (!target) {
        uint32_t a;
        std::string error;
        if (!ReadTypedAddress(typed, a, error)) {
            SetStatus(1, error);
            return;
        }
        target = a;
    }
    std::vector<Reference> refs = FindImageReferences(Image, *target);
    std::string name = Named(*target);
    SetStatus(1, std::to_string(refs.size()) + (refs.size() == 1 ? " reference to " : " references to ") +
                     Hex8(*target) + (name.empty() ? "" : " (" + name + ")"));
    TheHost().ShowReferences(refs, JumpTo);
}

void DoNamesInOperands() {
    bool on = !NamesInOperands();
    EditorPrefs().Set(kNamesKey, on ? "1" : "0");
    SetMenuState(MNU_NAMESINOPS, on ? MS_CHECKED : MS_ENABLED);
    if (Image.ELFSize != 0) ShowPage();
}

} // namespace

bool NamesInOperands() {
    return EditorPrefs().Get(kNamesKey) != "0";
}

bool LabelColumnShown() {
    return !ImageSymbols().empty();
}

void InitSymbolMenus() {
    SetMenuState(MNU_NAMESINOPS, NamesInOperands() ? MS_CHECKED : MS_ENABLED);
}

void SymbolsImageChanged(const std::string& path) {
    ReadImageSymbols(Image);
    if (!path.empty())
        if (std::optional<size_t> k = RememberedSlot(path)) {
            std::string failed;
            for (size_t m = 0; auto file = EditorPrefs().Get(FileKey(*k, m)); ++m) {
                SymbolFileReport report;
                std::string error;
                if (!AddSymbolFile(*file, report, error)) failed += (failed.empty() ? "" : ", ") + *file;
            }
            if (!failed.empty()) SetStatus(1, "Symbol files not found: " + failed);
        }
    ImageMenus();
    if (Image.ELFSize != 0) ShowPage();
}

std::optional<uint32_t> PairTargetAt(uint32_t position) {
    std::optional<uint32_t> off = OffsetOf(position);
    if (!off) return std::nullopt;
    return ImagePairAddress(Image, *off);
}

std::string RowSymbolInfo(int row) {
    if (row < 0 || size_t(row) >= ListRows.size()) return {};
    const uint32_t position = Image.CurrAddy + 4 * uint32_t(row);
    const uint32_t shown = ShownAddress(position);
    std::string info = Named(shown);
    if (!info.empty()) info += ":";
    // A named target: its name and the digits it stands for, whether or not the row shows the name.
    const ModeRecord& m = Settings.CurrentMode;
    const uint32_t at = position + m.VirtualOffset, word = WordAtPosition(Image, position),
                   cpu = m.Language & 0xFF;
    char plain[256], named[256];
    int n = DisassembleLen(at, word, plain, cpu, CurrentDisOptions());
    DisassembleLen(at, word, named, cpu, WithTargetNames(CurrentDisOptions(), &ImageSymbols()));
    if (n >= 8 && std::strcmp(plain, named) != 0) {
        const char* digits = plain + n - 8;
        std::string name = Named(uint32_t(std::strtoul(digits, nullptr, 16)));
        info += (info.empty() ? "" : "  ") + std::string("target ") + name + " = " + digits;
    }
    if (std::optional<uint32_t> built = PairTargetAt(position)) {
        std::string name = Named(*built);
        info += (info.empty() ? "" : "  ") + std::string("builds ") + Hex8(*built) +
                (name.empty() ? "" : " (" + name + ")");
    }
    return info;
}

void ShowRowSymbolInfo() {
    if (!LabelColumnShown() || ListSelection < 0) return;
    std::string info = RowSymbolInfo(ListSelection);
    if (!info.empty()) SetStatus(1, info);
}

bool GoToTyped(const std::string& text) {
    uint32_t a;
    std::string error;
    if (!ReadTypedAddress(text, a, error)) {
        SetStatus(1, error);
        return false;
    }
    NoteJumpFrom();
    Image.CurrAddy = TypedAddressToPosition(Image, a);
    return true;
}

bool SymbolCommand(uint32_t id, uint32_t param) {
    (void)param;
    switch (id) {
    case MNU_LOADSYMBOLS:
        if (Image.ELFSize != 0) DoLoadSymbols();
        return true;
    case MNU_NAMESINOPS:
        DoNamesInOperands();
        return true;
    case MNU_SAVETEXT_LABELS:
        if (Image.ELFSize != 0) DoSaveWithLabels();
        return true;
    case MNU_FINDREFS:
        if (Image.ELFSize != 0) DoFindReferences();
        return true;
    default:
        return false;
    }
}
