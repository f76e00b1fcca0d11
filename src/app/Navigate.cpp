// Following jumps and branches, the back and forward lists, and the scroll bar over the whole image.
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/EditorInternal.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/Symbols.h"
#include "app/Undo.h"

#include "core/Edit.h"
#include "core/Elf.h"
#include "core/ImageState.h"
#include "core/References.h"
#include "core/Settings.h"
#include "core/TextWriter.h"
#include "core/WordImage.h"

#include <algorithm>

std::string TargetText;

namespace {
// Where a jump left: the page and the selected row's position (none when no row was selected).
struct Place {
    uint32_t page;
    std::optional<uint32_t> row;
};
std::vector<Place> Backward, Onward;
constexpr size_t kMaxPlaces = 256;

Place Here() {
    Place p{Image.CurrAddy, std::nullopt};
    if (ListSelection >= 0) p.row = Image.CurrAddy + 4 * uint32_t(ListSelection);
    return p;
}

void GoTo(const Place& p) {
    if (lvEditedItem.active) MainCommand(LSV_ENDEDIT, 0);
    Image.CurrAddy = p.page;
    ShowPage();
    if (p.row && *p.row >= Image.CurrAddy && (*p.row - Image.CurrAddy) % 4 == 0)
        SelectListRow(int((*p.row - Image.CurrAddy) / 4));
}
} // namespace

std::optional<uint32_t> FollowTarget(uint32_t position) {
    if (Image.ELFSize == 0 || !EditorWords().Holds(position)) return std::nullopt;
    const ModeRecord& m = Settings.CurrentMode;
    // Decoded at the address the list shows, so a target reads as the address column would.
    uint32_t shown = (position + m.VirtualOffset) | m.AddressMask;
    std::optional<uint32_t> target = ControlTarget(m.Language, WordAtPosition(Image, position), shown);
    if (!target) target = PairTargetAt(position); // a LUI or its partner: the address they build
    if (!target) return std::nullopt;
    return TypedAddressToPosition(Image, *target);
}

void UpdateTargetText() {
    TargetText.clear();
    if (ListSelection < 0) return;
    std::optional<uint32_t> t = FollowTarget(Image.CurrAddy + 4 * uint32_t(ListSelection));
    if (!t) return;
    const ModeRecord& m = Settings.CurrentMode;
    TargetText = "Target " + Hex8((*t + m.VirtualOffset) | m.AddressMask);
    if (!EditorWords().Holds(*t)) TargetText += " (outside the image)";
}

void NoteJumpFrom() {
    if (Image.ELFSize == 0) return;
    Backward.push_back(Here());
    if (Backward.size() > kMaxPlaces) Backward.erase(Backward.begin());
    Onward.clear();
    UpdateEditLoopMenus();
}

void ClearNavigation() {
    Backward.clear();
    Onward.clear();
}

bool CanGoBack() {
    return !Backward.empty();
}
bool CanGoForward() {
    return !Onward.empty();
}

void DoFollow() {
    if (ListSelection < 0) return;
    std::optional<uint32_t> t = FollowTarget(Image.CurrAddy + 4 * uint32_t(ListSelection));
    if (!t || !EditorWords().Holds(*t)) return; // an empty page would show nothing to follow
    NoteJumpFrom();
    GoTo({*t, *t});
}

void DoBack() {
    if (Backward.empty()) return;
    Onward.push_back(Here());
    Place p = Backward.back();
    Backward.pop_back();
    GoTo(p);
    UpdateEditLoopMenus();
}

void DoForward() {
    if (Onward.empty()) return;
    Backward.push_back(Here());
    Place p = Onward.back();
    Onward.pop_back();
    GoTo(p);
    UpdateEditLoopMenus();
}

// Positions from the first to past the last word the page can show: the image, or in an ELF mode
// the code sections' addresses.
static bool ScrollSpan(uint32_t& first, uint64_t& end) {
    if (Image.ELFSize == 0) return false;
    if (Settings.CurrentMode.FileType != FT_ELF) {
        first = 0;
        end = Image.ELFSize;
        return true;
    }
    bool any = false;
    for (int i = 0; i < Image.segmentCount; ++i) {
        const Elf32_Shdr& s = Image.segmentHeader[size_t(i)];
        if (!IsCodeSection(s) || s.sh_size == 0) continue;
        uint64_t e = uint64_t(s.sh_addr) + s.sh_size;
        if (!any || s.sh_addr < first) first = s.sh_addr;
        if (!any || e > end) end = e;
        any = true;
    }
    return any;
}

ScrollInfo ListScroll() {
    ScrollInfo info;
    uint32_t first = 0;
    uint64_t end = 0;
    if (!ScrollSpan(first, end)) return info;
    end = std::min<uint64_t>(end, 0x2000000); // the page never starts past 0x1FFFFFC
    if (end <= first) return info;
    int64_t rows = int64_t((end - first + 3) / 4);
    info.pageRows = std::max(CalcPageSize(), 1);
    info.maximum = int(std::max<int64_t>(rows - info.pageRows, 0));
    int64_t at = Image.CurrAddy < first ? 0 : int64_t(Image.CurrAddy - first) / 4;
    info.value = int(std::clamp<int64_t>(at, 0, info.maximum));
    info.enabled = true;
    return info;
}

void ScrollListTo(int value) {
    if (lvEditedItem.active) return; // as the wheel: the box would float over another word
    ScrollInfo info = ListScroll();
    if (!info.enabled) return;
    uint32_t first = 0;
    uint64_t end = 0;
    ScrollSpan(first, end);
    value = std::clamp(value, 0, info.maximum);
    // An unaligned page stays unaligned by as much.
    uint32_t slack = Image.CurrAddy >= first ? (Image.CurrAddy - first) & 3 : 0;
    uint32_t to = first + 4 * uint32_t(value) + slack;
    if (to == Image.CurrAddy) return;
    int s = ListSelection;
    Image.CurrAddy = to;
    ShowPage();
    ReselectAfterScroll(s);
}
