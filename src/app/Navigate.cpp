// Following jumps and branches, the back and forward lists, and the scroll bar over the whole image.
#include "app/Process.h"
#include "app/Commands.h"
#include "app/EditLoop.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"
#include "app/Undo.h"

#include "core/image/Edit.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/search/References.h"
#include "core/image/Settings.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordImage.h"

#include <algorithm>

namespace {
using Place = Editor::Place;
constexpr size_t kMaxPlaces = 256;

Place Here(Editor& ed) {
    Place p{ed.Image.CurrAddy, std::nullopt};
    if (ed.ListSelection >= 0) p.row = ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection);
    return p;
}

void GoTo(Editor& ed, const Place& p) {
    CancelEdit(ed);
    ed.Image.CurrAddy = p.page;
    ShowPage(ed);
    if (p.row && *p.row >= ed.Image.CurrAddy && (*p.row - ed.Image.CurrAddy) % 4 == 0)
        SelectListRow(ed, int((*p.row - ed.Image.CurrAddy) / 4));
}
} // namespace

std::optional<uint32_t> FollowTarget(Editor& ed, uint32_t position) {
    if (ed.Image.ELFSize == 0 || !ed.Words.Holds(position)) return std::nullopt;
    const ModeRecord& m = ed.Image.mode();
    // Decoded at the address the list shows, so a target reads as the address column would.
    uint32_t shown = AddressOfPosition(m, position);
    std::optional<uint32_t> target = ControlTarget(m.Language, WordAtPosition(ed.Image, position), shown);
    if (!target) target = PairTargetAt(ed, position); // a LUI or its partner: the address they build
    if (!target) return std::nullopt;
    return TypedAddressToPosition(ed.Image, *target);
}

void UpdateTargetText(Editor& ed) {
    ed.TargetText.clear();
    if (ed.ListSelection < 0) return;
    std::optional<uint32_t> t = FollowTarget(ed, ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection));
    if (!t) return;
    const ModeRecord& m = ed.Image.mode();
    ed.TargetText = "Target " + Hex8(AddressOfPosition(m, *t));
    if (!ed.Words.Holds(*t)) ed.TargetText += " (outside the image)";
}

void NoteJumpFrom(Editor& ed) {
    if (ed.Image.ELFSize == 0) return;
    ed.Backward.push_back(Here(ed));
    if (ed.Backward.size() > kMaxPlaces) ed.Backward.erase(ed.Backward.begin());
    ed.Onward.clear();
}

void ClearNavigation(Editor& ed) {
    ed.Backward.clear();
    ed.Onward.clear();
}

bool CanGoBack(Editor& ed) {
    return !ed.Backward.empty();
}
bool CanGoForward(Editor& ed) {
    return !ed.Onward.empty();
}

void DoFollow(Editor& ed) {
    if (ed.ListSelection < 0) return;
    std::optional<uint32_t> t = FollowTarget(ed, ed.Image.CurrAddy + 4 * uint32_t(ed.ListSelection));
    if (!t || !ed.Words.Holds(*t)) return; // an empty page would show nothing to follow
    NoteJumpFrom(ed);
    GoTo(ed, {*t, *t});
}

void DoBack(Editor& ed) {
    if (ed.Backward.empty()) return;
    ed.Onward.push_back(Here(ed));
    Place p = ed.Backward.back();
    ed.Backward.pop_back();
    GoTo(ed, p);
}

void DoForward(Editor& ed) {
    if (ed.Onward.empty()) return;
    ed.Backward.push_back(Here(ed));
    Place p = ed.Onward.back();
    ed.Onward.pop_back();
    GoTo(ed, p);
}

// Positions from the first to past the last word the page can show: the image, or in an ELF mode
// the code sections' addresses.
static bool ScrollSpan(Editor& ed, uint32_t& first, uint64_t& end) {
    if (ed.Image.ELFSize == 0) return false;
    if (ed.Image.mode().FileType != FT_ELF) {
        first = 0;
        end = ed.Image.ELFSize;
        return true;
    }
    bool any = false;
    for (int i = 0; i < ed.Image.segmentCount; ++i) {
        const Elf32_Shdr& s = ed.Image.segmentHeader[size_t(i)];
        if (!IsCodeSection(s) || s.sh_size == 0) continue;
        uint64_t e = uint64_t(s.sh_addr) + s.sh_size;
        if (!any || s.sh_addr < first) first = s.sh_addr;
        if (!any || e > end) end = e;
        any = true;
    }
    return any;
}

ScrollInfo ListScroll(Editor& ed) {
    ScrollInfo info;
    uint32_t first = 0;
    uint64_t end = 0;
    if (!ScrollSpan(ed, first, end)) return info;
    end = std::min<uint64_t>(end, 0x2000000); // the page never starts past 0x1FFFFFC
    if (end <= first) return info;
    int64_t rows = int64_t((end - first + 3) / 4);
    info.pageRows = std::max(CalcPageSize(ed), 1);
    info.maximum = int(std::max<int64_t>(rows - info.pageRows, 0));
    int64_t at = ed.Image.CurrAddy < first ? 0 : int64_t(ed.Image.CurrAddy - first) / 4;
    info.value = int(std::clamp<int64_t>(at, 0, info.maximum));
    info.enabled = true;
    return info;
}

void ScrollListTo(Editor& ed, int value) {
    CommandScope scope(ed, false);
    if (ed.lvEditedItem.active) return; // as the wheel: the box would float over another word
    ScrollInfo info = ListScroll(ed);
    if (!info.enabled) return;
    uint32_t first = 0;
    uint64_t end = 0;
    ScrollSpan(ed, first, end);
    value = std::clamp(value, 0, info.maximum);
    // An unaligned page stays unaligned by as much.
    uint32_t slack = ed.Image.CurrAddy >= first ? (ed.Image.CurrAddy - first) & 3 : 0;
    uint32_t to = first + 4 * uint32_t(value) + slack;
    if (to == ed.Image.CurrAddy) return;
    int s = ed.ListSelection;
    ed.Image.CurrAddy = to;
    ShowPage(ed);
    ReselectAfterScroll(ed, s);
}
