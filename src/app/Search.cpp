// The ASM Search window: kinds, entry checks, a search run and its result rows.
#include "app/Process.h"
#include "app/Search.h"

#include <algorithm>

#include "app/HexEntry.h"
#include "core/search/AsmSearch.h"
#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/search/ImageRefs.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"
#include "core/image/WordAccess.h"
#include "disasm/Disassemble.h"
#include "text/TextKit.h"

namespace {

struct KindRow {
    uint32_t type;
    const char* text;
};
constexpr KindRow kKinds[] = {
    {SEARCH_REF32, "References to a 32-Bit Value"},
    {SEARCH_LI16, "LI 16-Bit Value"},
    {SEARCH_SLTI16, "SLTI/SLTIU 16-Bit Value"},
    {SEARCH_ADDOR16, "ADD/OR 16-Bit Value"},
    {SEARCH_AND16, "AND 16-Bit Value"},
    {SEARCH_JUMP, "J/JAL Address"},
    {SEARCH_VALUE, "32-Bit Value"},
    {SEARCH_MASKED, "32-Bit Value AND Mask"},
};

bool Is16BitKind(uint32_t t) {
    return t == SEARCH_LI16 || t == SEARCH_SLTI16 || t == SEARCH_ADDOR16 || t == SEARCH_AND16;
}

} // namespace

const char* SearchKindText(uint32_t searchType) {
    for (const KindRow& k : kKinds)
        if (k.type == searchType) return k.text;
    return "";
}

void CreateSearchWindow(ImageState& img, SearchWindowState& s) {
    s = SearchWindowState{};
    // A mode with no known processor gets an empty kind list.
    if (img.mode().Language & (CPU_R5900 | CPU_R3000 | CPU_R4300))
        for (const KindRow& k : kKinds)
            s.kinds.push_back(k.type);
    if (!s.kinds.empty()) SelectSearchKind(s, 0);
}

void SelectSearchKind(SearchWindowState& s, int index) {
    if (index < 0 || index >= int(s.kinds.size())) return;
    s.kind = index;
    uint32_t t = s.kinds[size_t(index)];
    s.valueLimit = Is16BitKind(t) ? 4 : 8;
    s.maskShown = t == SEARCH_MASKED;
}

int SearchPressed(ImageState& img, SearchWindowState& s, const std::string& valueText,
                  const std::string& maskText, const MessageSink& message) {
    if (s.kind < 0 || s.kind >= int(s.kinds.size())) return 0;
    uint32_t type = s.kinds[size_t(s.kind)];
    if (!hexentry::IsHexWindow(valueText)) {
        message("Input value must be hex.", "Error");
        return 0;
    }
    uint32_t value = hexentry::GetHexWindow(valueText);
    if (Is16BitKind(type) && value > 0xFFFF) {
        message("It's a 16-Bit search, asshole. Don't enter anything higher than FFFF.", "Error");
        return 0;
    }
    // A jump is searched by its 26-bit target field.
    if (type == SEARCH_JUMP) value = (value & ~img.mode().AddressMask) >> 2;
    uint32_t mask = type == SEARCH_MASKED ? hexentry::GetHexWindow(maskText) : 0;
    SearchMIPS(img, type, value, mask);
    if (img.rescount != 0) {
        s.saveEnabled = true;
        ShowResults(img, s);
    } else {
        s.rows.clear(); // the last search's hits are not this one's
    }
    // The rows listed: a LUI pair is two rows, and a LUI with two partners still one.
    s.hitsText = std::to_string(s.rows.size()) + (s.rows.size() == 1 ? " hit" : " hits");
    return 1;
}

int ShowResults(ImageState& img, SearchWindowState& s) {
    const ModeRecord& m = img.mode();
    s.rows.clear();
    s.refs.clear();
    s.language = m.Language & 0xFF;
    auto add = [&](uint32_t o) {
        uint32_t a;
        if (m.FileType == FT_ELF) {
            // A code section may start at address 0, so only "no section" leaves a hit out,
            // as in the saved results.
            if (!MapELF32Offset(img, o, a)) return;
        } else {
            a = AddressOfPosition(m, o);
        }
        s.rows.push_back({a, ImageWord(img, o)});
    };
    ForEachResult(img, 0, img.ELFSize, add);
    return 0;
}

std::string ResultCellText(const ImageState& img, const SearchWindowState& s, size_t row, int column) {
    if (row >= s.rows.size()) return {};
    const SearchHit& h = s.rows[row];
    switch (column) {
    case 0:
        return Hex8(h.address);
    case 1:
        return Hex8(h.value);
    case 2: {
        char text[256];
        const bool ref = row < s.refs.size();
        DisOptions options = CurrentDisOptions(Settings, img.mode(), Decoding);
        if (ref) options = WithTargetNames(options, &img.Symbols);
        int n = DisassembleLen(h.address, h.value, text, s.language, options);
        std::string shown(text, size_t(std::clamp(n, 0, 255)));
        // A LUI pair or a pointer does not spell its target: the name follows the instruction.
        const Symbol* name = ref ? img.Symbols.At(s.refTarget) : nullptr;
        if (name && shown.find(name->name) == std::string::npos) shown += "  <" + std::string(name->name) + ">";
        return shown;
    }
    case kKindColumn:
        return row < s.refs.size() ? RefKindName(s.refs[row].kind) : std::string();
    default:
        return {};
    }
}

void ShowReferenceResults(ImageState& img, SearchWindowState& s, uint32_t target,
                          const std::vector<Reference>& refs) {
    s.rows.clear();
    s.refTarget = target;
    s.valueText = Hex8(target);
    // A 16-bit kind would cut the address in the value box to four digits.
    if (!s.kinds.empty() && s.kinds[0] == SEARCH_REF32) SelectSearchKind(s, 0);
    s.language = img.mode().Language & 0xFF;
    for (const Reference& r : refs)
        s.rows.push_back({r.address, ReferenceWord(img, r)});
    s.refs = refs;
    s.hitsText = std::to_string(refs.size()) + (refs.size() == 1 ? " hit" : " hits");
    s.saveEnabled = s.saveEnabled || !refs.empty();
}

int SaveResults(const ImageState& img, const SearchWindowState& s, const PromptSaveFn& prompt) {
    if (s.refs.empty()) return SaveResults(img, prompt);
    std::string path;
    if (!prompt(path)) return 0;
    return PrintReferences(img, path.c_str(), s.refs);
}

uint32_t ResultJumpPosition(const ImageState& img, const SearchWindowState& s, size_t row) {
    if (row >= s.rows.size()) return img.CurrAddy;
    return TypedAddressToPosition(img, s.rows[row].address);
}

int SaveResults(const ImageState& img, const PromptSaveFn& prompt) {
    std::string path;
    if (!prompt(path) || img.rescount == 0) return 0;
    return PrintResults(img, path.c_str());
}

WinRect MapDialogRect(int x, int y, int w, int h, int baseX, int baseY) {
    auto px = [](int du, int base, int div) { return int(int64_t(du) * base / div); };
    return {px(x, baseX, 4), px(y, baseY, 8), px(w, baseX, 4), px(h, baseY, 8)};
}

StartPlacement SearchStartPlacement(const std::vector<WinRect>& screens, int builtinW, int builtinH,
                                    int frameTop, const WinRect* mainWindow) {
    if (Settings.SearchHeight == 0 && mainWindow && !screens.empty())
        return {BesideMainWindow(*mainWindow, screens, builtinW, builtinH, frameTop), false};
    return RestorePlacement(Settings.SearchHeight, Settings.SearchWidth, Settings.SearchSizeType,
                            Settings.SearchPlacement, screens, builtinW, builtinH, frameTop);
}

void StoreSearchPlacement(uint32_t sizeType, int clientWidth, int clientHeight, const WinRect& normal) {
    StorePlacement(Settings.SearchWidth, Settings.SearchHeight, Settings.SearchSizeType,
                   Settings.SearchPlacement, sizeType, clientWidth, clientHeight, normal);
}
