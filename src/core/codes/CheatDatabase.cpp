// Reading the N64 emulators' cheat databases and picking a game's cheats.
#include "core/codes/CheatDatabase.h"

#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/image/Settings.h"
#include "text/TextKit.h"

#include <algorithm>
#include <map>

namespace {

using std::string_view;

string_view Trim(string_view s) {
    return TrimChars(s, " \t\r\v\f");
}

bool HexOf(string_view s, size_t digits, uint32_t& v) {
    return s.size() == digits && HexRun(s, v, digits) == digits;
}

// "[XXXXXXXX-XXXXXXXX-C:XX]" with the two CRCs.
bool GameHeader(string_view s, uint32_t& crc1, uint32_t& crc2) {
    uint32_t country;
    return s.size() == 24 && s[0] == '[' && s[9] == '-' && s[18] == '-' && s.substr(19, 2) == "C:" &&
           s[23] == ']' && HexOf(s.substr(1, 8), 8, crc1) && HexOf(s.substr(10, 8), 8, crc2) &&
           HexOf(s.substr(21, 2), 2, country);
}

// "CheatN" with N decimal, nothing after it (CheatN_N, CheatN_O and the like are notes and options).
bool CheatKey(string_view k) {
    if (k.substr(0, 5) != "Cheat" || k.size() == 5) return false;
    for (char c : k.substr(5))
        if (c < '0' || c > '9') return false;
    return true;
}

template <class F> void ForEachLine(string_view text, F&& f) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    uint32_t n = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        f(++n, Trim(text.substr(0, eol)));
        text.remove_prefix(eol == string_view::npos ? text.size() : eol + 1);
    }
}

} // namespace

bool LooksLikeCheatDatabase(std::string_view text) {
    bool found = false;
    uint32_t a, b;
    ForEachLine(text, [&](uint32_t, string_view s) { found = found || GameHeader(s, a, b); });
    return found;
}

std::vector<CheatEntry> ReadCheatDatabase(std::string_view text) {
    std::vector<CheatEntry> cheats;
    bool inGame = false;
    std::string game;
    uint32_t crc1 = 0, crc2 = 0;
    size_t first = 0; // the first cheat of the section, which a later Name= names
    ForEachLine(text, [&](uint32_t n, string_view s) {
        if (!s.empty() && s[0] == '[') {
            inGame = GameHeader(s, crc1, crc2);
            game = std::string(s);
            first = cheats.size();
            return;
        }
        size_t eq = s.find('=');
        if (!inGame || eq == string_view::npos) return;
        string_view key = Trim(s.substr(0, eq)), value = Trim(s.substr(eq + 1));
        if (key == "Name") {
            game = std::string(value);
            for (size_t i = first; i < cheats.size(); ++i)
                cheats[i].game = game;
            return;
        }
        if (!CheatKey(key) || value.size() < 2 || value[0] != '"') return;
        size_t close = value.find('"', 1);
        if (close == string_view::npos) return;
        CheatEntry e;
        e.game = game;
        e.crc1 = crc1, e.crc2 = crc2;
        e.title = std::string(value.substr(1, close - 1));
        e.key = std::string(key);
        e.line = n;
        string_view rest = Trim(value.substr(close + 1));
        if (!rest.empty() && rest[0] == ',') rest.remove_prefix(1);
        e.codes = std::string(Trim(rest));
        cheats.push_back(std::move(e));
    });
    return cheats;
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
    // One code a line for the reader, each remembered by its place on the database's line.
    std::string text;
    std::vector<CodeOrigin> origins;
    string_view rest = cheat.codes;
    uint32_t k = 0;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        string_view code = Trim(rest.substr(0, comma));
        rest.remove_prefix(comma == string_view::npos ? rest.size() : comma + 1);
        if (code.empty()) continue;
        ++k;
        // An option is still a code for the tests and repeaters around it: read with any value.
        const bool option = code.find('?') != string_view::npos;
        origins.push_back({cheat.line, k, option});
        const size_t at = text.size();
        text.append(code.data(), code.size());
        if (option) std::replace(text.begin() + ptrdiff_t(at), text.end(), '?', '0');
        text += "\n";
    }
    if (k == 1) origins[0].code = 0; // alone on its line: named by the line only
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
