// View > Full Coprocessor 2: the decoding choice kept in the second settings file.
#include "app/Process.h"
#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/Page.h"
#include "core/image/Prefs.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"

namespace {

constexpr const char* kFullCop2Key = "fullCop2";

void DoFullCop2(Editor& ed) {
    Decoding.fullCop2 = !Decoding.fullCop2;
    EditorPrefs().Set(kFullCop2Key, Decoding.fullCop2 ? "1" : "0");
    if (ed.Image.ELFSize != 0) ShowPage(ed);
}

const CommandRow kRows[] = {
    {MNU_FULLCOP2, DoFullCop2, nullptr, [](const Editor&) { return Decoding.fullCop2; }, {MenuId::View, nullptr, 80},
     "Full &Coprocessor 2"},
};

} // namespace

void LoadDecodePrefs() {
    Decoding.fullCop2 = EditorPrefs().Get(kFullCop2Key) == "1"; // off unless the file says on
}

std::span<const CommandRow> DecodeCommandRows() {
    return kRows;
}
