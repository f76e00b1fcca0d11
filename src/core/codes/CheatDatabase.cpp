// The N64 cheat databases, read as cheat lists, and picking a game's cheats.
#include "core/codes/CheatDatabase.h"

#include "core/codes/CheatList.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Settings.h"
#include "text/TextKit.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

using std::string_view;

string_view Trim(string_view s) {
    return TrimChars(s, " \t\r\v\f");
}

} // namespace

bool LooksLikeCheatDatabase(std::string_view text) {
    // What the cheat list reader refuses is read as a code list, which names its lines.
    if (text.size() > kMaxCheatText || text.find('\0') != std::string_view::npos) return false;
    const std::optional<CheatForm> form = DetectCheatForm(text);
    return form && ConsoleOf(*form) == CheatConsole::N64;
}

std::vector<CheatEntry> ReadCheatDatabase(std::string_view text) {
    CheatList list;
    std::string error;
    if (!ReadCheatList(text, "", list, error) || list.console() != CheatConsole::N64) return {};
    return CheatEntries(list);
}

std::vector<CheatEntry> CheatEntries(const CheatList& list) {
    std::vector<CheatEntry> out;
    out.reserve(list.cheats.size());
    std::vector<size_t> inGame(list.games.size(), 0);
    for (const Cheat& c : list.cheats) {
        CheatEntry e;
        if (c.game < list.games.size()) {
            const CheatGame& g = list.games[c.game];
            e.game = !g.name.empty() ? g.name : g.crc1 ? "[" + GameLabel(g) + "]" : GameLabel(g);
            e.crc1 = g.crc1.value_or(0), e.crc2 = g.crc2.value_or(0);
            e.key = c.key.empty() ? "Cheat" + std::to_string(inGame[c.game]) : c.key;
            ++inGame[c.game];
        }
        e.title = c.title;
        e.line = c.line;
        e.codes = c.codes;
        if (c.codeLines.size() == c.codes.size()) e.codeLines = c.codeLines;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<const CheatEntry*> CheatsForImage(const std::vector<CheatEntry>& all, const ImageState& img) {
    std::vector<const CheatEntry*> out;
    const ModeRecord& m = img.mode();
    const uint32_t order = m.ByteOrder;
    const bool rom = m.FileType == FT_N64ROM && img.hData.size() >= 0x40 &&
                     (order == BO_LE32 || order == BO_V64 || order == BO_BE32) &&
                     LoadWord(img.hData.data(), 0, order) == 0x80371240;
    const uint32_t crc1 = rom ? LoadWord(img.hData.data(), 0x10, order) : 0,
                   crc2 = rom ? LoadWord(img.hData.data(), 0x14, order) : 0;
    for (const CheatEntry& e : all)
        if (!rom || (e.crc1 == crc1 && e.crc2 == crc2)) out.push_back(&e);
    return out;
}

CodeList ReadCheatCodes(const CheatEntry& cheat, uint32_t language) {
    // One code a line for the reader, each remembered by its file line and, where that line holds
    // several, its place in it.
    const bool own = cheat.codeLines.size() == cheat.codes.size();
    std::map<uint32_t, uint32_t> onLine;
    for (size_t i = 0; i < cheat.codes.size(); ++i)
        if (!Trim(cheat.codes[i]).empty()) ++onLine[own ? cheat.codeLines[i] : cheat.line];
    std::map<uint32_t, uint32_t> seen;
    std::string text;
    std::vector<CodeOrigin> origins;
    for (size_t i = 0; i < cheat.codes.size(); ++i) {
        const string_view code = Trim(cheat.codes[i]);
        if (code.empty()) continue;
        const uint32_t line = own ? cheat.codeLines[i] : cheat.line;
        const uint32_t k = ++seen[line];
        // An option is still a code for the tests and repeaters around it: read with any value.
        const bool option = code.find('?') != string_view::npos;
        origins.push_back({line, onLine[line] == 1 ? 0 : k, option});
        const size_t at = text.size();
        text.append(code.data(), code.size());
        if (option) std::replace(text.begin() + ptrdiff_t(at), text.end(), '?', '0');
        text += "\n";
    }
    return ReadCodeList(text.data(), text.size(), language, &origins);
}

std::vector<std::string> CheatLabels(const std::vector<const CheatEntry*>& cheats) {
    std::map<std::string_view, uint32_t> count, seen;
    for (const CheatEntry* e : cheats)
        ++count[e->title];
    std::vector<std::string> labels;
    labels.reserve(cheats.size());
    for (const CheatEntry* e : cheats) {
        if (count[e->title] == 1) {
            labels.push_back(e->title);
            continue;
        }
        std::string label = e->title + "#" + std::to_string(++seen[e->title]);
        labels.push_back(count.count(label) ? e->key : std::move(label));
    }
    return labels;
}

namespace {

// "N cheats": where they are, and the names that pick each.
std::string Several(const std::vector<const CheatEntry*>& cheats, const std::vector<size_t>& picked,
                    std::string_view name) {
    const std::vector<std::string> labels = CheatLabels(cheats);
    std::vector<std::string_view> games;
    for (size_t i : picked)
        if (std::find(games.begin(), games.end(), cheats[i]->game) == games.end()) games.push_back(cheats[i]->game);
    std::string why = "cheat '" + std::string(name) + "' ";
    if (games.size() == 1) {
        why += "is " + std::to_string(picked.size()) + " entries of " + std::string(games[0]) + "; name one:";
    } else {
        why += "is in " + std::to_string(games.size()) + " games (";
        for (size_t g = 0; g < games.size(); ++g)
            why += (g ? ", " : "") + std::string(games[g]);
        why += "): apply it to the N64 ROM, whose header picks the game, or name one:";
    }
    for (size_t i : picked)
        why += "\n" + labels[i] + " (" + cheats[i]->key + (games.size() == 1 ? "" : " of " + cheats[i]->game) + ")";
    return why;
}

} // namespace

const CheatEntry* FindCheat(const std::vector<const CheatEntry*>& cheats, std::string_view name, std::string& why) {
    auto matching = [&](auto&& match) {
        std::vector<size_t> found;
        for (size_t i = 0; i < cheats.size(); ++i)
            if (match(*cheats[i])) found.push_back(i);
        return found;
    };
    auto one = [&](const std::vector<size_t>& found) -> const CheatEntry* {
        if (found.size() == 1) return cheats[found[0]];
        why = Several(cheats, found, name);
        return nullptr;
    };
    why.clear();
    if (auto found = matching([&](const CheatEntry& e) { return e.title == name; }); !found.empty())
        return one(found);
    // TITLE#N, N from 1
    if (size_t hash = name.rfind('#'); hash != string_view::npos && hash + 1 < name.size()) {
        const string_view title = name.substr(0, hash), digits = name.substr(hash + 1);
        uint32_t n = 0;
        bool number = digits.size() <= 9 && digits[0] != '0';
        for (char c : digits) {
            number = number && c >= '0' && c <= '9';
            n = n * 10 + uint32_t(c - '0');
        }
        if (number) { // n is 1 or more
            auto found = matching([&](const CheatEntry& e) { return e.title == title; });
            if (n <= found.size()) return cheats[found[n - 1]];
            if (!found.empty()) {
                why = "no cheat '" + std::string(name) + "': " + std::to_string(found.size()) + " cheat" +
                      (found.size() == 1 ? " is" : "s are") + " titled '" + std::string(title) + "'";
                return nullptr;
            }
        }
    }
    if (auto found = matching([&](const CheatEntry& e) { return e.key == name; }); !found.empty())
        return one(found);
    why = "no cheat titled '" + std::string(name) + "'";
    return nullptr;
}

std::string CheatListText(const std::vector<const CheatEntry*>& cheats) {
    bool games = false;
    for (const CheatEntry* e : cheats)
        games = games || e->game != cheats.front()->game;
    const std::vector<std::string> labels = CheatLabels(cheats);
    std::string text;
    for (size_t i = 0; i < cheats.size(); ++i)
        text += labels[i] + (games ? " (" + cheats[i]->game + ")" : "") + "\n";
    return text;
}
