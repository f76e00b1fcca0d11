// Symbols, labels and references in the editor.
#include "app/Process.h"
#include "app/SymbolCommands.h"
#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"

#include "core/names/SymbolForms.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/search/ImageRefs.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Messages.h"
#include "core/image/Prefs.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "disasm/Disassemble.h"

#include <cstdio>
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

void DoLoadSymbols(Editor& ed) {
    CancelEdit(ed);
    std::string path;
    uint32_t readOnly = 0;
    if (!TheHost(ed).PromptOpen(path, readOnly)) return;
    SymbolFileReport report;
    std::string error;
    if (!AddSymbolFile(ed.Image, path, report, error)) {
        ShowMessage(error, "Error");
        return;
    }
    if (ed.ImageHasFile) Remember(ed.Image.eFileName, path);
    if (report.badLines || report.clashCount) ShowMessage(LoadReport(path, report), "Warning");
    SymbolFileReport loaded;
    loaded.loaded = report.loaded;
    SetStatus(ed, 1, LoadReport(path, loaded));
    ShowPage(ed);
}

void DoSaveWithLabels(Editor& ed) {
    CancelEdit(ed);
    std::string path;
    if (!DoFileSave(TheHost(ed), path)) return;
    PrintDisFile(ed.Image, path.c_str(), 0, CODES_LABELS);
}

// The image offset of a list position, when the image holds it.
std::optional<uint32_t> OffsetOf(Editor& ed, uint32_t position) {
    uint32_t off = position;
    if (ed.Image.mode().FileType == FT_ELF) {
        if (!MapELF32Address(ed.Image, position, off)) return std::nullopt;
    } else if (position >= ed.Image.ELFSize) {
        return std::nullopt;
    }
    return off;
}

uint32_t ShownAddress(Editor& ed, uint32_t position) {
    return AddressOfPosition(ed.Image.mode(), position);
}

std::string Named(Editor& ed, uint32_t address) {
    const Symbol* s = ed.Image.Symbols.At(address);
    return s ? std::string(s->name) : std::string();
}

void DoFindReferences(Editor& ed) {
    std::optional<uint32_t> target;
    std::string typed;
    if (ed.lvEditedItem.active && ed.lvEditedItem.column == 0) {
        typed = ed.EditBoxText; // Go To's cell: references to what was typed there
        CancelEdit(ed);
    } else if (ed.lvEditedItem.active) {
        CancelEdit(ed);
    }
    if (typed.empty() && ed.ListSelection >= 0)
        target = ShownAddress(ed, ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection));
    else if (typed.empty() && !TheHost(ed).PromptText("Find References", "&Address or name:", typed))
        return;
    if (!target) {
        uint32_t a;
        std::string error;
        if (!ReadTypedAddress(ed.Image, typed, a, error)) {
            SetStatus(ed, 1, error);
            return;
        }
        target = a;
    }
    std::vector<Reference> refs = FindImageReferences(ed.Image, *target);
    std::string name = Named(ed, *target);
    SetStatus(ed, 1,
              std::to_string(refs.size()) + (refs.size() == 1 ? " reference to " : " references to ") +
                  Hex8(*target) + (name.empty() ? "" : " (" + name + ")"));
    TheHost(ed).ShowReferences(ed.Image, *target, refs, [&ed](uint32_t p) { JumpTo(ed, p); });
}

void DoNamesInOperands(Editor& ed) {
    bool on = !NamesInOperands();
    EditorPrefs().Set(kNamesKey, on ? "1" : "0");
    if (ed.Image.ELFSize != 0) ShowPage(ed);
}

const char* TypeName(DataType t) {
    static const char* const kNames[] = {"", "u8", "s8", "u16", "s16", "u32", "s32", "u64", "s64", "f32", "f64", ""};
    return kNames[size_t(t)];
}

} // namespace

std::string TypedValueText(const Symbol& d, uint32_t address, uint32_t word, uint32_t next, uint32_t byteOrder) {
    const uint32_t width = DataTypeWidth(d.type);
    char b[64];
    std::snprintf(b, sizeof b, "+%X", address - d.address);
    std::string text = std::string(d.name) + (address != d.address ? b : "") + " (" + TypeName(d.type) + ") =";
    // The items of the row's word in address order (the word's low part first in a little-endian
    // layout); an 8-byte item takes the next word as well.
    const bool little = byteOrder != BO_BE32;
    if (width == 8) {
        const uint64_t v = little ? (uint64_t(next) << 32 | word) : (uint64_t(word) << 32 | next);
        if (d.type == DataType::F64) {
            double f;
            std::memcpy(&f, &v, 8);
            std::snprintf(b, sizeof b, " %g", f);
        } else if (d.type == DataType::S64) {
            std::snprintf(b, sizeof b, " %lld", static_cast<long long>(v));
        } else {
            std::snprintf(b, sizeof b, " %llu", static_cast<unsigned long long>(v));
        }
        return text + b;
    }
    for (uint32_t i = 0; i < 4; i += width) {
        const uint32_t shift = little ? 8 * i : 8 * (4 - width - i);
        const uint32_t bits = width == 4 ? word : (word >> shift) & ((1u << (8 * width)) - 1);
        if (d.type == DataType::F32) {
            float f;
            std::memcpy(&f, &bits, 4);
            std::snprintf(b, sizeof b, " %g", double(f));
        } else if (d.type == DataType::S8 || d.type == DataType::S16 || d.type == DataType::S32) {
            const int32_t v = width == 4 ? int32_t(bits) : width == 2 ? int16_t(bits) : int8_t(bits);
            std::snprintf(b, sizeof b, " %d", v);
        } else {
            std::snprintf(b, sizeof b, " %u", bits);
        }
        text += (i ? "," : "") + std::string(b);
    }
    return text;
}

bool NamesInOperands() {
    return EditorPrefs().Get(kNamesKey) != "0";
}

bool LabelColumnShown(Editor& ed) {
    return !ed.Image.Symbols.empty();
}

void SymbolsImageChanged(Editor& ed, const std::string& path) {
    ReadImageSymbols(ed.Image);
    if (!path.empty())
        if (std::optional<size_t> k = RememberedSlot(path)) {
            std::string failed;
            for (size_t m = 0; auto file = EditorPrefs().Get(FileKey(*k, m)); ++m) {
                SymbolFileReport report;
                std::string error;
                if (!AddSymbolFile(ed.Image, *file, report, error))
                    failed += (failed.empty() ? "" : ", ") + *file;
            }
            if (!failed.empty()) SetStatus(ed, 1, "Symbol files not found: " + failed);
        }
    LoadTypedNames(ed, path);
    if (ed.Image.ELFSize != 0) ShowPage(ed);
}

std::optional<uint32_t> PairTargetAt(Editor& ed, uint32_t position) {
    std::optional<uint32_t> off = OffsetOf(ed, position);
    if (!off) return std::nullopt;
    return ImagePairAddress(ed.Image, *off);
}

std::string RowSymbolInfo(Editor& ed, int row) {
    if (row < 0 || size_t(row) >= ed.ListRows.size()) return {};
    const uint32_t position = ed.Image.CurrAddy + 4 * uint32_t(row);
    const uint32_t shown = ShownAddress(ed, position);
    std::string info = Named(ed, shown);
    if (!info.empty()) info += ":";
    // A named target: its name and the digits it stands for, whether or not the row shows the name.
    const ModeRecord& m = ed.Image.mode();
    const uint32_t at = position + m.VirtualOffset, word = WordAtPosition(ed.Image, position),
                   cpu = m.Language & 0xFF;
    char plain[256], named[256];
    int n = DisassembleLen(at, word, plain, cpu, CurrentDisOptions(Settings, ed.Image.mode(), Decoding));
    DisassembleLen(at, word, named, cpu,
                   WithTargetNames(CurrentDisOptions(Settings, ed.Image.mode(), Decoding), &ed.Image.Symbols));
    if (n >= 8 && std::strcmp(plain, named) != 0) {
        const char* digits = plain + n - 8;
        std::string name = Named(ed, uint32_t(std::strtoul(digits, nullptr, 16)));
        info += (info.empty() ? "" : "  ") + std::string("target ") + name + " = " + digits;
    }
    if (std::optional<uint32_t> built = PairTargetAt(ed, position)) {
        std::string name = Named(ed, *built);
        info += (info.empty() ? "" : "  ") + std::string("builds ") + Hex8(*built) +
                (name.empty() ? "" : " (" + name + ")");
    }
    if (const Symbol* d = ed.Image.Symbols.Containing(shown);
        d && d->kind == SymbolKind::Data && DataTypeWidth(d->type) != 0) {
        const bool more = ed.Image.HoldsWord(uint64_t(position) + 4) || m.FileType == FT_ELF;
        info += (info.empty() ? "" : "  ") +
                TypedValueText(*d, shown, word, more ? WordAtPosition(ed.Image, position + 4) : 0, m.ByteOrder);
    }
    return info;
}

// The status bar's second part holds the selected row's name and target, and loses them when the
// row has none; a message shown since stays.
void ShowRowSymbolInfo(Editor& ed) {
    std::string info;
    if (LabelColumnShown(ed) && ed.ListSelection >= 0) info = RowSymbolInfo(ed, ed.ListSelection);
    if (!info.empty())
        SetStatus(ed, 1, info);
    else if (!ed.RowInfoShown.empty() && ed.StatusText[1] == ed.RowInfoShown)
        SetStatus(ed, 1, "");
    ed.RowInfoShown = info;
}

bool GoToTyped(Editor& ed, const std::string& text) {
    uint32_t a;
    std::string error;
    if (!ReadTypedAddress(ed.Image, text, a, error)) {
        SetStatus(ed, 1, error);
        return false;
    }
    NoteJumpFrom(ed);
    ed.Image.CurrAddy = TypedAddressToPosition(ed.Image, a);
    return true;
}

namespace {
const CommandRow kRows[] = {
    {MNU_SAVETEXT_LABELS, DoSaveWithLabels, HasImage, nullptr, {MenuId::File, nullptr, 100},
     "Save As Text With &Labels"},
    {MNU_LOADSYMBOLS, DoLoadSymbols, HasImage, nullptr, {MenuId::File, nullptr, 130}, "Loa&d Symbols...",
     "Ctrl+Shift+L"},
    {MNU_EXPORTSYMBOLS, DoExportSymbols, HasImage, nullptr, {MenuId::File, nullptr, 140}, "&Export Symbols As..."},
    {MNU_FINDREFS, DoFindReferences, HasImage, nullptr, {MenuId::Edit, nullptr, 140}, "Find Refer&ences", "Ctrl+R"},
    {MNU_NAMEADDRESS, DoNameAddress, HasImage, nullptr, {MenuId::Edit, nullptr, 150}, "Na&me Address...", "Ctrl+L"},
    {MNU_NAMESINOPS, DoNamesInOperands, nullptr, [](const Editor&) { return NamesInOperands(); },
     {MenuId::View, nullptr, 60}, "&Names In Operands"},
    {MNU_FINDFUNCTIONS, DoFindFunctions, HasImage, nullptr, {MenuId::View, nullptr, 70}, "&Find Functions"},
    {MNU_NAMESFROMBUILD, DoNamesFromBuild, HasImage, nullptr, {MenuId::Edit, nullptr, 210},
     "Name&s From Another Build..."},
};
} // namespace

std::span<const CommandRow> SymbolCommandRows() {
    return kRows;
}
