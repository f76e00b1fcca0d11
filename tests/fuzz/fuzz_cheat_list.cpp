// Arbitrary bytes as a cheat file, the first byte picking a file name and a line that steers the
// reader to one form: whatever reads comes back byte for byte in its own form, written afresh it
// reads back to the same records, and it converts to every other form of its console; picking
// cheats by their titles and keys finds them.
#include "core/codes/CheatList.h"

#include <string>
#include <string_view>

namespace {

bool SameGame(const CheatGame& a, const CheatGame& b) {
    return a.name == b.name && a.serial == b.serial && a.crc == b.crc && a.crc1 == b.crc1 && a.crc2 == b.crc2 &&
           a.country == b.country;
}

// A first writing may add settings at their defaults (DuckStation's type and activation) and
// number Project64's keys afresh; `exact` compares those too.
bool SameCheat(const Cheat& a, const Cheat& b, bool exact) {
    return a.title == b.title && a.author == b.author && a.description == b.description && a.codes == b.codes &&
           a.options == b.options && a.enabled == b.enabled && a.game == b.game &&
           (!exact || (a.key == b.key && a.keep == b.keep));
}

bool SameRecords(const CheatList& a, const CheatList& b, bool exact) {
    if (a.form != b.form || a.games.size() != b.games.size() || a.cheats.size() != b.cheats.size()) return false;
    for (size_t i = 0; i < a.games.size(); ++i)
        if (!SameGame(a.games[i], b.games[i])) return false;
    for (size_t i = 0; i < a.cheats.size(); ++i)
        if (!SameCheat(a.cheats[i], b.cheats[i], exact)) return false;
    return true;
}

constexpr CheatForm kForms[] = {CheatForm::Pnach,  CheatForm::Raw,  CheatForm::DuckStation, CheatForm::DuckStationOld,
                                CheatForm::Libretro, CheatForm::Pj64, CheatForm::Pj64Old,   CheatForm::M64p};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kPaths[] = {"", "SLUS-20946_1A2B3C4D.pnach", "1A2B3C4D.pnach", "SCES-00984.cht",
                                         "dir/SLUS_209.46.cht", "x.pnach", "-", "SCUS-9.cht"};
    // A first line each reader claims, so the bytes after it are read in that form.
    static const char* const kLead[] = {"",
                                        "patch=1,EE,00100000,word,00000000\n",
                                        "\"Game /ID SLUS_209.46\"\n",
                                        "[G\\A]\nType = Gameshark\n",
                                        "#group=G\n",
                                        "cheats = 3\n",
                                        "[635A2BFF-8B022326-C:45]\n$A\n",
                                        "[635A2BFF-8B022326-C:45]\n",
                                        "crc 635A2BFF-8B022326-C:45\n"};
    const uint8_t pick = data[0];
    const std::string path = kPaths[pick & 7];
    std::string text = kLead[(pick >> 3) % std::size(kLead)];
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);

    CheatList list;
    std::string error;
    if (!ReadCheatList(text, path, list, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const Cheat& c : list.cheats)
        if (c.game >= list.games.size()) __builtin_trap();

    // Nothing changed: the same bytes, and they read to the same records.
    const std::string same = WriteCheatList(list, list.form);
    if (same != text) __builtin_trap();

    // Every record written afresh in its own form reads back to itself, and a second time to
    // exactly the first.
    if (!list.cheats.empty()) {
        CheatList back = list;
        for (int round = 0; round < 2; ++round) {
            CheatList fresh = back;
            for (Cheat& c : fresh.cheats)
                c.source.clear();
            for (CheatGame& g : fresh.games)
                g.source.clear();
            fresh.pieces.clear();
            CheatList again;
            if (!ReadCheatList(WriteCheatList(fresh, list.form), path, again, error)) __builtin_trap();
            // Junk code lines shaped like the other DuckStation form's settings, or a PS1 or PS2
            // title shaped like an N64 game's header line, can tip the choice of form; that is
            // left to the reader's guess.
            const bool tipped = again.console() == CheatConsole::Ps1 ||
                                (again.console() == CheatConsole::N64 && back.console() != CheatConsole::N64);
            if (again.form != back.form && tipped) break;
            if (!SameRecords(back, again, round == 1)) __builtin_trap();
            back = std::move(again);
        }
    }

    // Into each other form of the console and back.
    for (CheatForm f : kForms) {
        if (f == list.form || ConsoleOf(f) != list.console()) continue;
        std::vector<std::string> lost;
        const std::string other = WriteCheatList(list, f, &lost);
        CheatList converted;
        if (ReadCheatList(other, path, converted, error)) WriteCheatList(converted, list.form, &lost);
    }

    // Cut to one game's cheats, what is left writes back and reads as the cut records.
    for (size_t g = 0; g < list.games.size() && g < 4; ++g) {
        const CheatGame& game = list.games[g];
        const std::string id = !game.serial.empty() ? game.serial : game.name;
        if (id.empty() || id.find_first_of(" \t") == 0) continue;
        const CheatList cut = CheatsForGame(list, id);
        for (const Cheat& c : cut.cheats)
            if (c.game >= cut.games.size() || !GameMatches(cut.games[c.game], id)) __builtin_trap();
        CheatList again;
        if (!cut.cheats.empty() && cut.form != CheatForm::Libretro) {
            if (!ReadCheatList(WriteCheatList(cut, cut.form), path, again, error)) __builtin_trap();
            if (!SameRecords(cut, again, false)) __builtin_trap();
        }
    }

    // Each cheat found by its title and by its key; labels and file names of every game.
    std::vector<std::string> names;
    for (size_t i = 0; i < list.cheats.size() && i < 8; ++i)
        names.push_back(list.cheats[i].title), names.push_back("Cheat" + std::to_string(i)),
            names.push_back(list.cheats[i].title + "#2");
    std::vector<size_t> picked;
    for (const std::string& n : names) {
        if (SelectCheats(list, {n}, "", picked, error))
            for (size_t k : picked)
                if (k >= list.cheats.size()) __builtin_trap();
    }
    for (const CheatGame& g : list.games) {
        GameLabel(g);
        for (CheatForm f : kForms)
            CheatFileName(g, f);
        SelectCheats(list, names, g.name, picked, error);
        SelectCheats(list, names, g.serial, picked, error);
    }
    return 0;
}
