// The editor without a toolkit for the harnesses: a host that answers every prompt from a script
// and a list of a chosen height, plus checks of what the editor shows.
#pragma once
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/Page.h"
#include "app/View.h"
#include "core/image/Settings.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

// The one editor a harness drives.
inline Editor& TheEditor() {
    static Editor e;
    return e;
}

// Every save prompt answers with `savePath`, every open prompt with `openPath` (an empty path
// cancels); questions are answered No.
struct ScriptHost : Host {
    std::string savePath, openPath;
    int messages = 0;
    void Message(const std::string&, const std::string&) override { ++messages; }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    bool PromptOpen(std::string& path, uint32_t& readOnly) override {
        if (openPath.empty()) return false;
        path = openPath;
        readOnly = 0;
        return true;
    }
    bool PromptSave(std::string& path) override {
        if (savePath.empty()) return false;
        path = savePath;
        return true;
    }
    bool ChooseFont(LogFont&, uint32_t&) override { return false; }
    bool ChooseColor(uint32_t&, std::array<uint32_t, 16>&) override { return false; }
};

// A list `rows` rows high (0: too small for a single row).
struct RowsView : View {
    int rows = 26;
    void Changed(Editor&, unsigned) override {}
    ListMetrics Metrics() const { return {true, 20 + 16 * rows, 20, 16}; }
};

// What every page must look like: never more rows than fit, and every cell well formed.
inline void CheckPage(Editor& ed, int rows) {
    if (ed.ListRows.size() > size_t(rows > 0 ? rows : 0)) __builtin_trap();
    for (const ListRow& r : ed.ListRows) {
        if (r.text[0].size() != 8 || r.text[1].size() != 8) __builtin_trap();
        if (r.text[2].empty() || r.text[2].size() > 64) __builtin_trap();
    }
    if (ed.ListSelection >= int(ed.ListRows.size())) __builtin_trap();
    for (int i = 0; i < int(ed.ListRows.size()); ++i) {
        uint32_t text, back;
        RowColors(ed, i, text, back);
    }
}

} // namespace fuzz
