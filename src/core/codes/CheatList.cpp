#include "core/codes/CheatList.h"

#include "core/codes/CheatDatabase.h"

#include "text/TextKit.h"

#include <algorithm>
#include <map>

namespace {

using std::string;
using std::string_view;

constexpr string_view kBlanks = " \t\r\v\f";

string_view Trim(string_view s) {
    return TrimChars(s, kBlanks);
}

bool StartsWithNoCase(string_view s, string_view lowerPrefix) {
    if (s.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

bool EqualNoCase(string_view a, string_view lower) {
    return a.size() == lower.size() && StartsWithNoCase(a, lower);
}

bool AllHex(string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

bool AllDigits(string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t HexValue(string_view s) {
    uint32_t v = 0;
    HexRun(s, v, 8);
    return v;
}

// Lines of the text: each without its line end, and the span [begin, end) with it.
struct Line {
    string_view s; // trimmed
    size_t begin, end;
};

std::vector<Line> SplitLines(string_view text) {
    std::vector<Line> lines;
    // A byte-order mark stays in the first line's span, out of its text.
    const size_t mark = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        size_t end = eol == string_view::npos ? text.size() : eol + 1;
        size_t stop = eol == string_view::npos ? text.size() : eol;
        size_t from = pos == 0 ? std::min(mark, stop) : pos;
        lines.push_back({Trim(text.substr(from, stop - from)), pos, end});
        pos = end;
    }
    return lines;
}

// "[XXXXXXXX-XXXXXXXX-C:XX]" without the brackets, or "crc XXXXXXXX-XXXXXXXX-C:XX"'s value.
bool N64Key(string_view s, uint32_t& crc1, uint32_t& crc2, uint8_t& country) {
    if (s.size() != 22 || s[8] != '-' || s[17] != '-' || (s[18] | 0x20) != 'c' || s[19] != ':') return false;
    if (!AllHex(s.substr(0, 8)) || !AllHex(s.substr(9, 8)) || !AllHex(s.substr(20, 2))) return false;
    crc1 = HexValue(s.substr(0, 8));
    crc2 = HexValue(s.substr(9, 8));
    country = uint8_t(HexValue(s.substr(20, 2)));
    return true;
}

bool N64Section(string_view s, uint32_t& a, uint32_t& b, uint8_t& c) {
    return s.size() == 24 && s.front() == '[' && s.back() == ']' && N64Key(s.substr(1, 22), a, b, c);
}

bool M64pGame(string_view s, uint32_t& a, uint32_t& b, uint8_t& c) {
    return s.size() == 26 && s.substr(0, 4) == "crc " && N64Key(s.substr(4), a, b, c);
}

bool IsComment(string_view s) {
    return s.empty() || s[0] == ';' || s[0] == '#' || s.substr(0, 2) == "//";
}

// A "Key = Value" line: a key of letters and digits.
bool KeyValue(string_view s, string_view& key, string_view& value) {
    size_t eq = s.find('=');
    if (eq == string_view::npos || eq == 0) return false;
    key = Trim(s.substr(0, eq));
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
        }))
        return false;
    value = Trim(s.substr(eq + 1));
    return true;
}

// A line the form's files hold as a comment, and its text after the mark. A pnach's comment= is
// the game's comment; no other form has a field for it.
bool CommentText(CheatForm form, string_view s, string& text) {
    string_view key, value;
    if (form == CheatForm::Pnach && KeyValue(s, key, value) && EqualNoCase(key, "comment")) {
        text = value.empty() ? "" : " " + string(value);
        return true;
    }
    const bool duck = form == CheatForm::DuckStation || form == CheatForm::DuckStationOld;
    size_t mark = s.substr(0, 2) == "//" ? 2 : 0;
    if (duck && !mark && !s.empty() && (s[0] == ';' || s[0] == '#')) mark = 1;
    if (!mark || form == CheatForm::Libretro) return false;
    text = string(s.substr(mark));
    return true;
}

// How the form writes a comment line; none where such a line reads as something else (the
// bracketed form takes the lines before a cheat as its note) or is not kept.
const char* CommentMark(CheatForm form) {
    switch (form) {
    case CheatForm::DuckStation: return ";";
    case CheatForm::DuckStationOld:
    case CheatForm::Libretro: return nullptr;
    default: return "//";
    }
}

string Join(const std::vector<string>& v, char sep) {
    string s;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += sep;
        s += v[i];
    }
    return s;
}

string KeyOf(const Cheat& c) {
    string k = c.title + '\x1F' + c.author + '\x1F' + c.description + '\x1F' + Join(c.codes, '\x1E') + '\x1F' +
               (c.enabled ? "1" : "0") + '\x1F' + Join(c.keep, '\x1E') + '\x1F' + std::to_string(c.game);
    for (const CheatOption& o : c.options)
        k += '\x1F' + Hex8(o.value) + o.name;
    return k;
}

string KeyOf(const CheatGame& g) {
    return g.name + '\x1F' + g.serial + '\x1F' + (g.crc ? Hex8(*g.crc) : "-") + (g.crc1 ? Hex8(*g.crc1) : "-") +
           (g.crc2 ? Hex8(*g.crc2) : "-") + Hex8(g.country);
}

// Which entity each line of the text belongs to, as the reader decides.
struct Owner {
    CheatList::Piece::Kind kind = CheatList::Piece::Text;
    size_t index = 0;
};

class Reader {
  public:
    Reader(string_view text, CheatList& list) : text_(text), list_(list), lines_(SplitLines(text)) {
        owners_.resize(lines_.size());
    }
    const std::vector<Line>& lines() const { return lines_; }

    size_t NewGame() {
        list_.games.emplace_back();
        return list_.games.size() - 1;
    }
    size_t NewCheat(size_t game) {
        list_.cheats.emplace_back();
        list_.cheats.back().game = game;
        return list_.cheats.size() - 1;
    }
    void OwnGame(size_t line, size_t game) { owners_[line] = {CheatList::Piece::Game, game}; }
    // An N64 game read from its header line `line`: the two CRCs and the country code.
    size_t NewN64Game(size_t line, uint32_t crc1, uint32_t crc2, uint8_t country) {
        const size_t game = NewGame();
        CheatGame& g = list_.games[game];
        g.crc1 = crc1, g.crc2 = crc2, g.country = country;
        OwnGame(line, game);
        return game;
    }
    void OwnCheat(size_t line, size_t cheat) {
        owners_[line] = {CheatList::Piece::Entry, cheat};
        if (list_.cheats[cheat].line == 0) list_.cheats[cheat].line = uint32_t(line + 1);
    }
    void AddCode(size_t cheat, size_t line, string_view code) {
        list_.cheats[cheat].codes.emplace_back(code);
        list_.cheats[cheat].codeLines.push_back(uint32_t(line + 1));
    }

    // Blank lines after a cheat go with it (so it leaves with them), then the pieces are built.
    void Finish() {
        for (size_t i = 1; i < lines_.size(); ++i)
            if (lines_[i].s.empty() && owners_[i].kind == CheatList::Piece::Text &&
                owners_[i - 1].kind == CheatList::Piece::Entry && lines_[i].end > lines_[i].begin)
                owners_[i] = owners_[i - 1];
        // The other lines go with the record after them, for a conversion to carry or name.
        std::vector<string> loose;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Owner& o = owners_[i];
            if (o.kind == CheatList::Piece::Text) {
                if (!lines_[i].s.empty()) loose.emplace_back(lines_[i].s);
                continue;
            }
            auto& to = o.kind == CheatList::Piece::Game ? list_.games[o.index].loose : list_.cheats[o.index].loose;
            to.insert(to.end(), loose.begin(), loose.end());
            loose.clear();
        }
        list_.loose = std::move(loose);
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            string_view span = text_.substr(l.begin, l.end - l.begin);
            auto& pieces = list_.pieces;
            if (!pieces.empty() && pieces.back().kind == owners_[i].kind && pieces.back().index == owners_[i].index)
                pieces.back().text.append(span);
            else
                pieces.push_back({owners_[i].kind, owners_[i].index, string(span)});
            if (owners_[i].kind == CheatList::Piece::Game) list_.games[owners_[i].index].source.append(span);
            if (owners_[i].kind == CheatList::Piece::Entry) list_.cheats[owners_[i].index].source.append(span);
        }
        for (CheatGame& g : list_.games)
            g.sourceKey = KeyOf(g);
        for (Cheat& c : list_.cheats)
            c.sourceKey = KeyOf(c);
        size_t crlf = text_.find("\r\n"), lf = text_.find('\n');
        if (lf != string_view::npos) list_.lineEnd = crlf != string_view::npos && crlf + 1 == lf ? "\r\n" : "\n";
    }

  private:
    string_view text_;
    CheatList& list_;
    std::vector<Line> lines_;
    std::vector<Owner> owners_;
};

// The game a file name carries: PCSX2's SERIAL_CRC.pnach or CRC.pnach, DuckStation's SERIAL.cht.
void GameFromPath(const string& path, CheatGame& g) {
    string name = path.substr(path.find_last_of('/') == string::npos ? 0 : path.find_last_of('/') + 1);
    size_t dot = name.rfind('.');
    string stem = name.substr(0, dot);
    size_t us = stem.rfind('_');
    string crc = us == string::npos ? stem : stem.substr(us + 1);
    string serial = us == string::npos ? "" : stem.substr(0, us);
    if (crc.size() == 8 && AllHex(crc) && name.size() > 6 && EqualNoCase(name.substr(name.size() - 6), ".pnach")) {
        g.crc = HexValue(crc);
        if (!serial.empty()) g.serial = serial;
        return;
    }
    // LETTERS-DIGITS at the start ("SCES-00984", "SLUS-00001_1234ABCD", "SCES-00984-HASH").
    size_t dash = stem.find('-');
    if (dash >= 3 && dash <= 5 && stem.size() >= dash + 6 && AllDigits(string_view(stem).substr(dash + 1, 5)))
        g.serial = stem.substr(0, dash + 6);
}

// ---- PCSX2 pnach ---------------------------------------------------------------------------

void ReadPnach(Reader& r, CheatList& list, const string& path) {
    size_t game = r.NewGame();
    GameFromPath(path, list.games[game]);
    size_t cheat = SIZE_MAX;
    bool titled = false; // the untitled lines before any title have no author or description
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s, key, value;
        if (s.size() >= 2 && s.front() == '[' && s.back() == ']') {
            cheat = r.NewCheat(game);
            titled = true;
            list.cheats[cheat].title = string(s.substr(1, s.size() - 2));
            r.OwnCheat(i, cheat);
            continue;
        }
        bool kv = KeyValue(s, key, value);
        if (kv && EqualNoCase(key, "gametitle")) {
            list.games[game].name = string(value);
            r.OwnGame(i, game);
            continue;
        }
        if (kv && titled && EqualNoCase(key, "author")) {
            list.cheats[cheat].author = string(value);
            r.OwnCheat(i, cheat);
            continue;
        }
        if (kv && titled && EqualNoCase(key, "description")) {
            list.cheats[cheat].description = string(value);
            r.OwnCheat(i, cheat);
            continue;
        }
        if (kv && EqualNoCase(key, "patch")) {
            if (cheat == SIZE_MAX) {
                // Lines before any title run always, as one untitled cheat.
                cheat = r.NewCheat(game);
                list.cheats[cheat].enabled = true;
            }
            r.AddCode(cheat, i, s);
            r.OwnCheat(i, cheat);
            continue;
        }
        if (cheat != SIZE_MAX && !s.empty() && s.substr(0, 2) == "//" && i + 1 < r.lines().size()) {
            // A comment between the lines of a cheat stays with them.
            string_view next = r.lines()[i + 1].s, nextKey, nextValue;
            if (KeyValue(next, nextKey, nextValue) && EqualNoCase(nextKey, "patch")) {
                r.AddCode(cheat, i, s);
                r.OwnCheat(i, cheat);
            }
        }
    }
}

string PnachGame(const CheatGame& g, const string& eol) {
    return g.name.empty() ? "" : "gametitle=" + g.name + eol;
}

string PnachCheat(const Cheat& c, const string& eol) {
    string s;
    // Only the lines that run always (read before any title) go without one.
    if (!c.title.empty() || c.codes.empty() || !c.enabled) s += "[" + c.title + "]" + eol;
    if (!c.author.empty()) s += "author=" + c.author + eol;
    if (!c.description.empty()) s += "description=" + c.description + eol;
    for (const string& code : c.codes)
        s += code + eol;
    return s + eol;
}

// ---- raw PS2 lists -------------------------------------------------------------------------

bool IsTitleLine(string_view s) {
    return s.size() >= 2 && s.front() == '"';
}

string Unquote(string_view s) {
    if (!s.empty() && s.front() == '"') s.remove_prefix(1);
    if (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return string(s);
}

void ReadRaw(Reader& r, CheatList& list) {
    size_t game = r.NewGame();
    bool haveGame = false;
    size_t cheat = SIZE_MAX;
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s;
        if (s.empty() || s.substr(0, 2) == "//") continue;
        if (IsTitleLine(s) || (!AllHex(s.substr(0, 8)) && s.find(' ') != 8)) {
            string title = Unquote(s);
            if (!haveGame) {
                haveGame = true;
                CheatGame& g = list.games[game];
                size_t id = title.rfind("/ID "); // the last: a name may hold one
                g.name = string(Trim(string_view(title).substr(0, id)));
                if (id != string::npos) g.serial = string(Trim(string_view(title).substr(id + 4)));
                r.OwnGame(i, game);
                continue;
            }
            cheat = r.NewCheat(game);
            list.cheats[cheat].title = title;
            r.OwnCheat(i, cheat);
            continue;
        }
        if (cheat == SIZE_MAX) cheat = r.NewCheat(game);
        r.AddCode(cheat, i, s);
        r.OwnCheat(i, cheat);
    }
}

string RawGame(const CheatGame& g, const string& eol) {
    string t = g.name;
    // A name holding "/ID " is read up to the last one: an empty serial is written after it.
    if (!g.serial.empty() || g.name.find("/ID ") != string::npos)
        t += (t.empty() ? "" : " ") + string("/ID ") + g.serial;
    // Written even when empty: a raw list's first title is always its game's.
    return "\"" + t + "\"" + eol + eol;
}

string RawCheat(const Cheat& c, const string& eol) {
    string s = "\"" + c.title + "\"" + eol;
    for (const string& code : c.codes)
        s += code + eol;
    return s + eol;
}

// ---- DuckStation ----------------------------------------------------------------------------

bool DuckKey(string_view key) {
    static const char* const keys[] = {"type",   "activation", "description", "author", "option",
                                       "optionrange", "ignore"};
    for (const char* k : keys)
        if (EqualNoCase(key, k)) return true;
    return false;
}

// "Name:Value", the value decimal, 0x hex or 0b binary.
bool DuckOption(string_view v, CheatOption& o) {
    size_t colon = v.rfind(':');
    if (colon == string_view::npos) return false;
    string_view num = Trim(v.substr(colon + 1));
    uint64_t n = 0;
    if (num.substr(0, 2) == "0x" || num.substr(0, 2) == "0X") {
        if (!AllHex(num.substr(2)) || num.size() > 10) return false;
        n = HexValue(num.substr(2));
    } else if (num.substr(0, 2) == "0b" || num.substr(0, 2) == "0B") {
        for (char c : num.substr(2)) {
            if (c != '0' && c != '1') return false;
            n = n * 2 + uint64_t(c - '0');
        }
    } else {
        if (!AllDigits(num) || num.size() > 10) return false;
        for (char c : num)
            n = n * 10 + uint64_t(c - '0');
    }
    if (n > UINT32_MAX) return false;
    o.value = uint32_t(n);
    o.name = string(Trim(v.substr(0, colon)));
    return true;
}

void ReadDuck(Reader& r, CheatList& list, const string& path) {
    size_t game = r.NewGame();
    GameFromPath(path, list.games[game]);
    size_t cheat = SIZE_MAX;
    bool inBody = false;
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s, key, value;
        if (s.size() >= 2 && s.front() == '[' && s.back() == ']') {
            cheat = r.NewCheat(game);
            list.cheats[cheat].title = string(s.substr(1, s.size() - 2));
            r.OwnCheat(i, cheat);
            inBody = false;
            continue;
        }
        if (cheat == SIZE_MAX || s.empty() || s[0] == ';' || s[0] == '#') continue;
        Cheat& c = list.cheats[cheat];
        r.OwnCheat(i, cheat);
        if (!inBody && KeyValue(s, key, value) && (DuckKey(key) || !AllHex(key))) {
            CheatOption o;
            if (EqualNoCase(key, "author"))
                c.author = string(value);
            else if (EqualNoCase(key, "description"))
                c.description = string(value);
            else if (EqualNoCase(key, "option") && DuckOption(value, o))
                c.options.push_back(o);
            else
                c.keep.emplace_back(s);
            continue;
        }
        inBody = true;
        r.AddCode(cheat, i, s);
    }
}

string DuckCheat(const Cheat& c, const string& eol) {
    string s = "[" + c.title + "]" + eol;
    bool type = false, activation = false;
    for (const string& k : c.keep) {
        string_view key, value;
        if (KeyValue(k, key, value)) {
            type = type || EqualNoCase(key, "type");
            activation = activation || EqualNoCase(key, "activation");
        }
    }
    if (!type) s += "Type = Gameshark" + eol;
    if (!activation) s += "Activation = EndFrame" + eol;
    for (const string& k : c.keep)
        s += k + eol;
    if (!c.author.empty()) s += "Author = " + c.author + eol;
    if (!c.description.empty()) s += "Description = " + c.description + eol;
    for (const CheatOption& o : c.options)
        s += "Option = " + o.name + ":" + std::to_string(o.value) + eol;
    for (const string& code : c.codes)
        s += code + eol;
    return s + eol;
}

void ReadDuckOld(Reader& r, CheatList& list, const string& path) {
    size_t game = r.NewGame();
    GameFromPath(path, list.games[game]);
    size_t cheat = SIZE_MAX;
    string group;
    std::vector<string> keep, notes;
    std::vector<size_t> pending; // lines of the next cheat's header
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s;
        if (s.empty()) continue;
        if (StartsWithNoCase(s, "#group=")) {
            group = string(s.substr(7));
            pending.push_back(i);
            continue;
        }
        if (StartsWithNoCase(s, "#type=") || StartsWithNoCase(s, "#activation=")) {
            keep.emplace_back(s);
            pending.push_back(i);
            continue;
        }
        if (s[0] == '#' || s[0] == ';' || s[0] == '/' || s[0] == '"') {
            // The emulator keeps these as the next cheat's comments.
            notes.push_back(string(Trim(s.substr(s.substr(0, 2) == "//" ? 2 : 1))));
            pending.push_back(i);
            continue;
        }
        if (s.front() == '[' && s.back() == ']' && s.size() >= 2) {
            cheat = r.NewCheat(game);
            Cheat& c = list.cheats[cheat];
            string_view t = s.substr(1, s.size() - 2);
            if (!t.empty() && t[0] == '*') {
                c.enabled = true;
                t.remove_prefix(1);
            }
            c.title = group.empty() || group == "Ungrouped" ? string(t) : group + "\\" + string(t);
            c.keep = std::move(keep);
            c.description = Join(notes, '\n');
            for (size_t p : pending)
                r.OwnCheat(p, cheat);
            r.OwnCheat(i, cheat);
            group.clear(), keep.clear(), notes.clear(), pending.clear();
            continue;
        }
        if (cheat == SIZE_MAX) continue;
        r.AddCode(cheat, i, s);
        r.OwnCheat(i, cheat);
    }
}

string DuckOldCheat(const Cheat& c, const string& eol) {
    string s;
    if (!c.description.empty()) {
        size_t from = 0;
        while (from <= c.description.size()) {
            size_t nl = c.description.find('\n', from);
            s += "; " + c.description.substr(from, nl == string::npos ? string::npos : nl - from) + eol;
            if (nl == string::npos) break;
            from = nl + 1;
        }
    }
    // A folder that would not read back as itself (none, Ungrouped, or blanks the line loses), or a
    // name that starts with the mark of an enabled cheat, is left in the title, written whole under
    // Ungrouped.
    size_t slash = c.title.rfind('\\');
    if (slash != string::npos) {
        const string_view folder = string_view(c.title).substr(0, slash);
        if (folder.empty() || folder == "Ungrouped" || Trim(folder) != folder ||
            c.title.compare(slash + 1, 1, "*") == 0)
            slash = string::npos;
    }
    s += "#group=" + (slash == string::npos ? string("Ungrouped") : c.title.substr(0, slash)) + eol;
    bool type = false, activation = false;
    for (const string& k : c.keep) {
        type = type || StartsWithNoCase(k, "#type=");
        activation = activation || StartsWithNoCase(k, "#activation=");
    }
    if (!type) s += "#type=Gameshark" + eol;
    for (const string& k : c.keep)
        s += k + eol;
    if (!activation) s += "#activation=EndFrame" + eol;
    s += "[" + string(c.enabled ? "*" : "") + (slash == string::npos ? c.title : c.title.substr(slash + 1)) + "]" + eol;
    for (const string& code : c.codes)
        s += code + eol;
    return s + eol;
}

// ---- libretro ---------------------------------------------------------------------------------

string LibretroValue(string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return string(v);
}

// "8009C6E4 03E7+8009C6E6 03E7": pairs of numbers, any of ' ', '-', ':', '+' between them.
std::vector<string> LibretroCodes(string_view code) {
    std::vector<string> tokens, codes;
    string t;
    for (char ch : code) {
        if (ch == ' ' || ch == '-' || ch == ':' || ch == '+') {
            if (!t.empty()) tokens.push_back(t);
            t.clear();
        } else {
            t += ch;
        }
    }
    if (!t.empty()) tokens.push_back(t);
    // A pair shaped like a comment is dropped, as every writer drops comments from the codes.
    for (size_t i = 0; i < tokens.size(); i += 2) {
        string code = i + 1 < tokens.size() ? tokens[i] + " " + tokens[i + 1] : tokens[i];
        if (!IsComment(code)) codes.push_back(std::move(code));
    }
    return codes;
}

void ReadLibretro(Reader& r, CheatList& list, const string& path) {
    size_t game = r.NewGame();
    GameFromPath(path, list.games[game]);
    uint64_t count = 0;
    std::map<uint64_t, size_t> byIndex;
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view key, value;
        if (!KeyValue(r.lines()[i].s, key, value)) continue;
        if (EqualNoCase(key, "cheats")) {
            count = AllDigits(value) && value.size() <= 9 ? std::stoull(string(value)) : 0;
            r.OwnGame(i, game);
            continue;
        }
        if (!StartsWithNoCase(key, "cheat")) continue;
        size_t us = key.find('_');
        string_view num = key.substr(5, us == string_view::npos ? 0 : us - 5);
        if (us == string_view::npos || !AllDigits(num) || num.size() > 9) continue;
        uint64_t n = std::stoull(string(num));
        auto it = byIndex.find(n);
        size_t cheat = it != byIndex.end() ? it->second : (byIndex[n] = r.NewCheat(game));
        Cheat& c = list.cheats[cheat];
        string_view field = key.substr(us + 1);
        r.OwnCheat(i, cheat);
        if (EqualNoCase(field, "desc"))
            c.title = LibretroValue(value);
        else if (EqualNoCase(field, "code")) {
            c.codes = LibretroCodes(LibretroValue(value));
            c.codeLines.assign(c.codes.size(), uint32_t(i + 1));
        }
        else if (EqualNoCase(field, "enable"))
            c.enabled = EqualNoCase(LibretroValue(value), "true") || LibretroValue(value) == "1";
        else
            c.keep.push_back(string(field) + " = " + string(value));
    }
    // The emulator reads cheats 0 to N-1 only: the others are not cheats of the file.
    std::vector<Cheat> kept;
    std::vector<size_t> renumber(list.cheats.size(), SIZE_MAX);
    for (auto& [n, idx] : byIndex)
        if (n < count) {
            renumber[idx] = kept.size();
            kept.push_back(std::move(list.cheats[idx]));
        }
    list.cheats = std::move(kept);
    (void)renumber;
}

string LibretroAll(const CheatList& list, const string& eol) {
    string s = "cheats = " + std::to_string(list.cheats.size()) + eol + eol;
    for (size_t i = 0; i < list.cheats.size(); ++i) {
        const Cheat& c = list.cheats[i];
        string n = "cheat" + std::to_string(i) + "_";
        std::vector<string> codes;
        for (const string& code : c.codes)
            if (!IsComment(code)) codes.push_back(code);
        s += n + "desc = \"" + c.title + "\"" + eol;
        s += n + "code = \"" + Join(codes, '+') + "\"" + eol;
        s += n + "enable = " + (c.enabled ? "true" : "false") + eol;
        for (const string& k : c.keep)
            s += n + k + eol;
        s += eol;
    }
    return s;
}

// ---- N64 databases --------------------------------------------------------------------------

string N64KeyText(const CheatGame& g) {
    char b[23];
    PutHex8(b, g.crc1.value_or(0));
    b[8] = '-';
    PutHex8(b + 9, g.crc2.value_or(0));
    b[17] = '-', b[18] = 'C', b[19] = ':';
    PutHexByte(b + 20, g.country);
    return string(b, 22);
}

// "$00 Name,$01 Name" (CheatN_O) into options.
std::vector<CheatOption> Pj64OldOptions(string_view v) {
    std::vector<CheatOption> out;
    while (!v.empty()) {
        size_t comma = v.find(',');
        string_view item = Trim(v.substr(0, comma));
        v.remove_prefix(comma == string_view::npos ? v.size() : comma + 1);
        if (item.empty() || item[0] != '$') continue;
        size_t sp = item.find(' ');
        string_view num = item.substr(1, sp == string_view::npos ? string_view::npos : sp - 1);
        if (!AllHex(num) || num.size() > 4) continue; // it stands for ?? or ????
        out.push_back({HexValue(num), sp == string_view::npos ? "" : string(Trim(item.substr(sp)))});
    }
    return out;
}

// Mupen64Plus's options follow the code that asks for them: 0001:"1 Lap",0002:"2 Laps".
std::vector<CheatOption> M64pOptions(string_view v) {
    std::vector<CheatOption> out;
    while (!v.empty()) {
        size_t colon = v.find(':');
        if (colon == string_view::npos) break;
        string_view num = Trim(v.substr(0, colon));
        v.remove_prefix(colon + 1);
        string name;
        if (!v.empty() && v[0] == '"') {
            size_t close = v.find('"', 1);
            name = string(v.substr(1, close == string_view::npos ? string_view::npos : close - 1));
            v.remove_prefix(close == string_view::npos ? v.size() : close + 1);
        }
        if (!v.empty() && v[0] == ',') v.remove_prefix(1);
        if (AllHex(num) && num.size() <= 4) out.push_back({HexValue(num), name});
    }
    return out;
}

// Project64 writes a cheat's options with four digits where a code asks for 16 bits.
bool WideOptions(const Cheat& c) {
    for (const string& code : c.codes)
        if (code.find("????") != string::npos) return true;
    for (const CheatOption& o : c.options)
        if (o.value > 0xFF) return true;
    return false;
}

bool CodeLine(string_view s) {
    return s.size() >= 9 && AllHex(s.substr(0, 8)) && s[8] == ' ';
}

void ReadPj64(Reader& r, CheatList& list) {
    size_t game = SIZE_MAX, cheat = SIZE_MAX;
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s, key, value;
        uint32_t a, b;
        uint8_t c;
        if (!s.empty() && s[0] == '[') {
            cheat = SIZE_MAX;
            game = SIZE_MAX;
            if (!N64Section(s, a, b, c)) continue;
            game = r.NewN64Game(i, a, b, c);
            continue;
        }
        if (game == SIZE_MAX || s.empty() || s.substr(0, 2) == "//") continue;
        if (s[0] == '$') {
            cheat = r.NewCheat(game);
            list.cheats[cheat].title = string(s.substr(1));
            r.OwnCheat(i, cheat);
            continue;
        }
        if (cheat == SIZE_MAX) {
            if (KeyValue(s, key, value) && EqualNoCase(key, "name")) {
                list.games[game].name = string(value);
                r.OwnGame(i, game);
            }
            continue;
        }
        Cheat& ch = list.cheats[cheat];
        r.OwnCheat(i, cheat);
        if (CodeLine(s)) {
            r.AddCode(cheat, i, s);
        } else if (size_t sp = std::min(s.find(' '), s.size()); (sp == 2 || sp == 4) && AllHex(s.substr(0, sp))) {
            ch.options.push_back({HexValue(s.substr(0, sp)), string(Trim(s.substr(sp)))});
        } else if (KeyValue(s, key, value) && EqualNoCase(key, "note")) {
            ch.description = string(value);
        } else {
            ch.keep.emplace_back(s);
        }
    }
}

string Pj64Game(const CheatGame& g, const string& eol) {
    string s = "[" + N64KeyText(g) + "]" + eol;
    if (!g.name.empty()) s += "Name=" + g.name + eol + eol;
    return s;
}

string Pj64Cheat(const Cheat& c, const string& eol) {
    string s = "$" + c.title + eol;
    for (const string& k : c.keep)
        s += k + eol;
    if (!c.description.empty()) s += "Note=" + c.description + eol;
    const bool wide = WideOptions(c);
    for (const string& code : c.codes)
        s += code + eol;
    for (const CheatOption& o : c.options) {
        char b[8];
        PutHex8(b, o.value);
        s += (wide ? string(b + 4, 4) : string(b + 6, 2)) + " " + o.name + eol;
    }
    return s + eol;
}

void ReadPj64Old(Reader& r, CheatList& list) {
    size_t game = SIZE_MAX;
    std::map<string, size_t> byKey; // "CheatN" of the current game
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s, key, value;
        uint32_t a, b;
        uint8_t c;
        if (!s.empty() && s[0] == '[') {
            game = SIZE_MAX;
            byKey.clear();
            if (!N64Section(s, a, b, c)) continue;
            game = r.NewN64Game(i, a, b, c);
            continue;
        }
        if (game == SIZE_MAX || !KeyValue(s, key, value)) continue;
        if (EqualNoCase(key, "name")) {
            list.games[game].name = string(value);
            r.OwnGame(i, game);
            continue;
        }
        if (!StartsWithNoCase(key, "cheat")) continue;
        size_t us = key.find('_');
        string base(key.substr(0, us));
        if (!AllDigits(string_view(base).substr(5))) continue;
        if (us == string_view::npos) {
            if (value.size() < 2 || value[0] != '"') continue;
            size_t close = value.find('"', 1);
            if (close == string_view::npos) continue;
            size_t cheat = byKey[base] = r.NewCheat(game);
            Cheat& ch = list.cheats[cheat];
            ch.title = string(value.substr(1, close - 1));
            ch.key = base;
            string_view rest = Trim(value.substr(close + 1));
            if (!rest.empty() && rest[0] == ',') rest.remove_prefix(1);
            while (!rest.empty()) {
                size_t comma = rest.find(',');
                string_view code = Trim(rest.substr(0, comma));
                rest.remove_prefix(comma == string_view::npos ? rest.size() : comma + 1);
                if (!code.empty()) r.AddCode(cheat, i, code);
            }
            r.OwnCheat(i, cheat);
            continue;
        }
        auto it = byKey.find(base);
        if (it == byKey.end()) continue;
        Cheat& ch = list.cheats[it->second];
        string_view field = key.substr(us + 1);
        if (EqualNoCase(field, "n"))
            ch.description = string(value);
        else if (EqualNoCase(field, "o"))
            ch.options = Pj64OldOptions(value);
        else
            ch.keep.push_back(string(field) + "=" + string(value));
        r.OwnCheat(i, it->second);
    }
}

string Pj64OldGame(const CheatGame& g, const string& eol) {
    string s = "[" + N64KeyText(g) + "]" + eol;
    if (!g.name.empty()) s += "Name=" + g.name + eol;
    return s;
}

string Pj64OldCheat(const Cheat& c, size_t number, const string& eol) {
    string n = "Cheat" + std::to_string(number);
    string s = n + "=\"" + c.title + "\"";
    // Every item of the list is a code to Project64, whatever it looks like.
    for (const string& code : c.codes)
        if (!code.empty()) s += "," + code;
    s += eol;
    if (!c.description.empty()) s += n + "_N=" + c.description + eol;
    if (!c.options.empty()) {
        s += n + "_O=";
        for (size_t i = 0; i < c.options.size(); ++i) {
            char b[8];
            PutHex8(b, c.options[i].value);
            s += (i ? ",$" : "$") + (WideOptions(c) ? string(b + 4, 4) : string(b + 6, 2)) + " " + c.options[i].name;
        }
        s += eol;
    }
    for (const string& k : c.keep)
        s += n + "_" + k + eol;
    return s;
}

void ReadM64p(Reader& r, CheatList& list) {
    size_t game = SIZE_MAX, cheat = SIZE_MAX;
    for (size_t i = 0; i < r.lines().size(); ++i) {
        string_view s = r.lines()[i].s;
        uint32_t a, b;
        uint8_t c;
        if (M64pGame(s, a, b, c)) {
            game = r.NewN64Game(i, a, b, c);
            cheat = SIZE_MAX;
            continue;
        }
        if (game == SIZE_MAX || s.empty() || s.substr(0, 2) == "//") continue;
        if (s.substr(0, 3) == "gn ") {
            // A name after the game's cheats (the database has some under commented-out keys) names
            // nothing the emulator reads.
            if (cheat == SIZE_MAX) {
                list.games[game].name = string(Trim(s.substr(3)));
                r.OwnGame(i, game);
            }
            continue;
        }
        if (s.substr(0, 3) == "cn ") {
            cheat = r.NewCheat(game);
            list.cheats[cheat].title = string(Trim(s.substr(3)));
            r.OwnCheat(i, cheat);
            continue;
        }
        if (cheat == SIZE_MAX || (s.substr(0, 3) != "cd " && !AllHex(s.substr(0, 8)))) continue;
        Cheat& ch = list.cheats[cheat];
        r.OwnCheat(i, cheat);
        if (s.substr(0, 3) == "cd ") {
            ch.description = string(Trim(s.substr(3)));
            continue;
        }
        // "ADDR VALUE", any blanks between (the emulator scans it so), and on a code asking for a
        // value, its options.
        const size_t value = s.find_first_not_of(kBlanks, 8);
        const size_t sp = value == string_view::npos ? value : s.find_first_of(kBlanks, value);
        r.AddCode(cheat, i, s.substr(0, sp));
        if (sp != string_view::npos && ch.codes.back().find('?') != string::npos) {
            auto opts = M64pOptions(Trim(s.substr(sp)));
            ch.options.insert(ch.options.end(), opts.begin(), opts.end());
        }
    }
}

string M64pGame(const CheatGame& g, const string& eol) {
    return "crc " + N64KeyText(g) + eol + "gn " + g.name + eol;
}

string M64pCheat(const Cheat& c, const string& eol) {
    string s = " cn " + c.title + eol;
    if (!c.description.empty()) s += "  cd " + c.description + eol;
    bool optionsDone = c.options.empty();
    for (const string& code : c.codes) {
        if (IsComment(code)) continue;
        s += "  " + code;
        if (!optionsDone && code.find('?') != string::npos) {
            s += " ";
            for (size_t i = 0; i < c.options.size(); ++i) {
                char b[8];
                PutHex8(b, c.options[i].value);
                s += (i ? "," : "") + string(b + 4, 4) + ":\"" + c.options[i].name + "\"";
            }
            optionsDone = true;
        }
        s += eol;
    }
    return s;
}

// ---- writing ---------------------------------------------------------------------------------

string GameText(const CheatList& list, CheatForm form, const CheatGame& g) {
    const string& eol = list.lineEnd;
    switch (form) {
    case CheatForm::Pnach: return PnachGame(g, eol);
    case CheatForm::Raw: return RawGame(g, eol);
    case CheatForm::Pj64: return Pj64Game(g, eol);
    case CheatForm::Pj64Old: return Pj64OldGame(g, eol);
    case CheatForm::M64p: return M64pGame(g, eol);
    default: return "";
    }
}

string CheatText(const CheatList& list, CheatForm form, const Cheat& c, size_t numberInGame) {
    const string& eol = list.lineEnd;
    switch (form) {
    case CheatForm::Pnach: return PnachCheat(c, eol);
    case CheatForm::Raw: return RawCheat(c, eol);
    case CheatForm::DuckStation: return DuckCheat(c, eol);
    case CheatForm::DuckStationOld: return DuckOldCheat(c, eol);
    case CheatForm::Pj64: return Pj64Cheat(c, eol);
    case CheatForm::Pj64Old: return Pj64OldCheat(c, numberInGame, eol);
    case CheatForm::M64p: return M64pCheat(c, eol);
    default: return "";
    }
}

bool Unchanged(const Cheat& c) {
    return !c.source.empty() && KeyOf(c) == c.sourceKey;
}
bool Unchanged(const CheatGame& g) {
    return !g.source.empty() && KeyOf(g) == g.sourceKey;
}

// Fields a form holds.
struct Carries {
    bool author, description, enabled, options, folder, keep;
};
Carries CarriesOf(CheatForm f) {
    switch (f) {
    case CheatForm::Pnach: return {true, true, false, false, true, false};
    case CheatForm::Raw: return {false, false, false, false, true, false};
    case CheatForm::DuckStation: return {true, true, false, true, true, true};
    case CheatForm::DuckStationOld: return {false, true, true, false, true, true};
    case CheatForm::Libretro: return {false, false, true, false, true, true};
    case CheatForm::Pj64: return {false, true, false, true, true, true};
    case CheatForm::Pj64Old: return {false, true, false, true, true, true};
    case CheatForm::M64p: return {false, true, false, true, true, false};
    }
    return {};
}

// A pnach line "patch=P,EE,ADDR,TYPE,VALUE" as its fields.
struct PnachFields {
    string place, cpu, addr, type, value;
};
bool SplitPnach(string_view s, PnachFields& f) {
    string_view key, value;
    if (!KeyValue(s, key, value) || !EqualNoCase(key, "patch")) return false;
    string parts[5];
    for (int i = 0; i < 5; ++i) {
        size_t comma = i < 4 ? value.find(',') : string_view::npos;
        if (i < 4 && comma == string_view::npos) return false;
        parts[i] = string(Trim(value.substr(0, comma)));
        value.remove_prefix(comma == string_view::npos ? value.size() : comma + 1);
    }
    f = {parts[0], parts[1], parts[2], parts[3], parts[4]};
    return true;
}

// Codes moved between the two PS2 forms; false when the line has no equal in the target.
bool PnachToRaw(const string& line, string& out, string& why) {
    PnachFields f;
    if (!SplitPnach(line, f)) {
        why = "a line that is no patch";
        return false;
    }
    uint32_t a = HexValue(f.addr), v = HexValue(f.value);
    string type = f.type;
    for (char& ch : type)
        ch = char(ch | 0x20);
    if (f.place == "0") {
        why = "a write made once at boot (place 0)";
        return false;
    }
    if (!EqualNoCase(f.cpu, "ee")) {
        why = "an IOP patch";
        return false;
    }
    static const struct {
        const char* type;
        uint32_t code;
    } kinds[] = {{"byte", 0x00000000}, {"short", 0x10000000}, {"word", 0x20000000}};
    if (type == "extended") {
        out = Hex8(a) + " " + Hex8(v);
        return true;
    }
    for (const auto& k : kinds)
        if (type == k.type) {
            if ((a & 0x0FFFFFFF) != a && (a >> 28) != 2) {
                why = "a " + type + " write at " + Hex8(a) + ", outside what a raw code reaches";
                return false;
            }
            out = Hex8(k.code | (a & 0x0FFFFFFF)) + " " + Hex8(v);
            return true;
        }
    why = "a " + type + " patch";
    return false;
}

} // namespace

CheatConsole ConsoleOf(CheatForm form) {
    switch (form) {
    case CheatForm::Pnach:
    case CheatForm::Raw: return CheatConsole::Ps2;
    case CheatForm::DuckStation:
    case CheatForm::DuckStationOld:
    case CheatForm::Libretro: return CheatConsole::Ps1;
    default: return CheatConsole::N64;
    }
}

const char* FormName(CheatForm form) {
    switch (form) {
    case CheatForm::Pnach: return "PCSX2 pnach";
    case CheatForm::Raw: return "a raw PS2 list";
    case CheatForm::DuckStation: return "DuckStation's cheat file";
    case CheatForm::DuckStationOld: return "DuckStation's bracketed form";
    case CheatForm::Libretro: return "the libretro form";
    case CheatForm::Pj64: return "Project64's cheat file";
    case CheatForm::Pj64Old: return "Project64's old database form";
    case CheatForm::M64p: return "Mupen64Plus's database";
    }
    return "";
}

const char* ConsoleName(CheatConsole c) {
    return c == CheatConsole::Ps2 ? "PS2" : c == CheatConsole::Ps1 ? "PS1" : "N64";
}

std::optional<CheatForm> FormFromWord(std::string_view w) {
    if (w == "pnach") return CheatForm::Pnach;
    if (w == "raw") return CheatForm::Raw;
    if (w == "duckstation") return CheatForm::DuckStation;
    if (w == "libretro") return CheatForm::Libretro;
    if (w == "pj64") return CheatForm::Pj64;
    if (w == "m64p") return CheatForm::M64p;
    return std::nullopt;
}

std::optional<CheatForm> DetectCheatForm(std::string_view text) {
    std::vector<Line> lines = SplitLines(text);
    bool dollar = false, n64 = false, m64p = false, libretro = false, pnach = false, duckKeys = false,
         duckOld = false, bracket = false, quoted = false;
    bool afterBracket = false;
    for (const Line& l : lines) {
        string_view s = l.s, key, value;
        uint32_t a, b;
        uint8_t c;
        if (s.empty()) continue;
        m64p = m64p || M64pGame(s, a, b, c);
        n64 = n64 || N64Section(s, a, b, c);
        dollar = dollar || s[0] == '$';
        bool kv = KeyValue(s, key, value);
        if (kv && EqualNoCase(key, "cheats") && AllDigits(value)) libretro = true;
        if (kv && EqualNoCase(key, "patch")) pnach = true;
        if (StartsWithNoCase(s, "#group=") || StartsWithNoCase(s, "#type=") || StartsWithNoCase(s, "#activation="))
            duckOld = true;
        if (s.front() == '[' && s.back() == ']') {
            bracket = true;
            afterBracket = true;
            continue;
        }
        if (afterBracket && kv && DuckKey(key)) duckKeys = true;
        if (!IsComment(s)) afterBracket = false;
        quoted = quoted || s[0] == '"';
    }
    if (m64p) return CheatForm::M64p;
    if (n64) return dollar ? CheatForm::Pj64 : CheatForm::Pj64Old;
    if (libretro) return CheatForm::Libretro;
    if (pnach) return CheatForm::Pnach;
    if (duckKeys) return CheatForm::DuckStation;
    if (duckOld || bracket) return CheatForm::DuckStationOld;
    if (quoted) return CheatForm::Raw;
    return std::nullopt;
}

bool ReadCheatList(std::string_view text, const std::string& path, CheatList& list, std::string& error) {
    list = CheatList{};
    if (text.size() > kMaxCheatText) {
        error = "the file is larger than a cheat list can be (" + std::to_string(kMaxCheatText >> 20) + " MiB)";
        return false;
    }
    if (text.find('\0') != std::string_view::npos) {
        error = "the file holds NUL bytes: it is no cheat list";
        return false;
    }
    std::optional<CheatForm> form = DetectCheatForm(text);
    if (!form) {
        error = "no cheat list in any form this tool reads (pnach, raw PS2 list, DuckStation, libretro, "
                "Project64, Mupen64Plus)";
        return false;
    }
    list.form = *form;
    Reader r(text, list);
    switch (*form) {
    case CheatForm::Pnach: ReadPnach(r, list, path); break;
    case CheatForm::Raw: ReadRaw(r, list); break;
    case CheatForm::DuckStation: ReadDuck(r, list, path); break;
    case CheatForm::DuckStationOld: ReadDuckOld(r, list, path); break;
    case CheatForm::Libretro: ReadLibretro(r, list, path); break;
    case CheatForm::Pj64: ReadPj64(r, list); break;
    case CheatForm::Pj64Old: ReadPj64Old(r, list); break;
    case CheatForm::M64p: ReadM64p(r, list); break;
    }
    if (*form == CheatForm::Libretro) {
        // Indices are renumbered on reading: the file is written whole when anything changes.
        list.pieces.clear();
        for (Cheat& c : list.cheats)
            c.source = "-", c.sourceKey = KeyOf(c);
        list.games[0].source = "-";
        list.games[0].sourceKey = KeyOf(list.games[0]);
        list.pieces.push_back({CheatList::Piece::Text, 0, string(text)});
        size_t lf = text.find('\n');
        if (lf != string_view::npos) list.lineEnd = lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
        return true;
    }
    r.Finish();
    return true;
}

std::string WriteCheatList(const CheatList& list, CheatForm form, std::vector<std::string>* lost) {
    if (lost) lost->clear();
    const bool same = form == list.form;
    CheatList out = list;
    if (!same) {
        out.form = form;
        out.pieces.clear();
        out.lineEnd = form == CheatForm::Pnach || form == CheatForm::Pj64 || form == CheatForm::Pj64Old ? "\r\n" : "\n";
        for (Cheat& c : out.cheats)
            c.source.clear();
        for (CheatGame& g : out.games)
            g.source.clear();
        // What the target has no field for, named once per field.
        Carries from = CarriesOf(list.form), to = CarriesOf(form);
        struct Missing {
            size_t count = 0;
            string first;
            const char* unit = "cheat";
        };
        std::map<string, Missing> missing;
        auto note = [&](const string& field, const string& title, const char* unit = "cheat") {
            Missing& m = missing[field];
            if (m.count++ == 0) m.first = title, m.unit = unit;
        };
        // Lines no record holds: comments where the target has none, and the rest.
        auto noteLoose = [&](const std::vector<string>& loose) {
            for (const string& line : loose) {
                string comment;
                if (!CommentText(list.form, line, comment))
                    note("lines that hold no cheat", line, "line");
                else if (!CommentMark(form))
                    note("comments", line, "line");
            }
        };
        for (const CheatGame& g : list.games)
            noteLoose(g.loose);
        for (const Cheat& c : list.cheats)
            noteLoose(c.loose);
        noteLoose(list.loose);
        const bool pnachToRaw = list.form == CheatForm::Pnach && form == CheatForm::Raw;
        const bool rawToPnach = list.form == CheatForm::Raw && form == CheatForm::Pnach;
        for (Cheat& c : out.cheats) {
            string title = c.title.empty() ? "(untitled)" : c.title;
            if (!c.author.empty() && !to.author) note("author", title), c.author.clear();
            if (!c.description.empty() && !to.description) note("description", title), c.description.clear();
            if (c.enabled && !to.enabled && from.enabled) note("enabled", title);
            if (!c.options.empty() && !to.options) note("options", title), c.options.clear();
            // DuckStation's type and activation move between its two forms; defaults need no line.
            std::vector<string> kept;
            for (const string& k : c.keep) {
                string_view key, value;
                string_view line = k;
                if (line.substr(0, 1) == "#") line.remove_prefix(1);
                const bool kv = KeyValue(line, key, value);
                const bool duckSetting = kv && (EqualNoCase(key, "type") || EqualNoCase(key, "activation"));
                if (duckSetting && (EqualNoCase(value, "gameshark") || EqualNoCase(value, "endframe"))) continue;
                if (duckSetting && form == CheatForm::DuckStation)
                    kept.push_back(string(EqualNoCase(key, "type") ? "Type" : "Activation") + " = " + string(value));
                else if (duckSetting && form == CheatForm::DuckStationOld)
                    kept.push_back("#" + string(EqualNoCase(key, "type") ? "type" : "activation") + "=" + string(value));
                else
                    note("settings of " + string(FormName(list.form)) + " (" + k + ")", title);
            }
            c.keep = std::move(kept);
            if (pnachToRaw || rawToPnach) {
                std::vector<string> codes;
                for (const string& line : c.codes) {
                    if (IsComment(line)) {
                        if (pnachToRaw) codes.push_back(line); // a raw list's comment too
                        continue;
                    }
                    string conv, why;
                    if (pnachToRaw && PnachToRaw(line, conv, why)) {
                        codes.push_back(conv);
                    } else if (rawToPnach) {
                        string_view s = line;
                        size_t sp = s.find(' ');
                        if (sp == 8 && AllHex(s.substr(0, 8)) && AllHex(Trim(s.substr(9))))
                            codes.push_back("patch=1,EE," + string(s.substr(0, 8)) + ",extended," +
                                            string(Trim(s.substr(9))));
                        else
                            note("code line '" + line + "'", title);
                    } else {
                        note(why, title);
                    }
                }
                c.codes = std::move(codes);
            }
        }
        for (const CheatGame& g : list.games) {
            // A pnach's game has a serial and a CRC from its file name, and no name.
            const string& label = !g.name.empty() ? g.name : g.serial;
            if (g.crc && !(form == CheatForm::Pnach)) note("the game's CRC", label, "game");
        }
        if (lost)
            for (auto& [field, m] : missing)
                lost->push_back(field + " (" + std::to_string(m.count) + " " + m.unit + (m.count == 1 ? "" : "s") +
                                ", first \"" + m.first + "\"): " + FormName(list.form) + " keeps it, " +
                                FormName(form) + " has no field for it");
    }
    if (form == CheatForm::Libretro) {
        bool unchanged = same && list.pieces.size() == 1;
        for (const Cheat& c : out.cheats)
            unchanged = unchanged && Unchanged(c);
        // The list read had as many cheats: none was added or removed.
        size_t read = 0;
        for (const Cheat& c : list.cheats)
            read += !c.source.empty();
        unchanged = unchanged && read == out.cheats.size();
        return unchanged ? list.pieces[0].text : LibretroAll(out, out.lineEnd);
    }

    // Pieces in order; a changed record is written afresh at its first piece, new cheats after the
    // last cheat of their game, new games at the end.
    std::vector<int> cheatDone(out.cheats.size(), 0), gameDone(out.games.size(), 0);
    std::vector<size_t> lastPieceOfGame(out.games.size(), SIZE_MAX);
    for (size_t p = 0; p < out.pieces.size(); ++p) {
        const auto& pc = out.pieces[p];
        if (pc.kind == CheatList::Piece::Game && pc.index < out.games.size()) lastPieceOfGame[pc.index] = p;
        if (pc.kind == CheatList::Piece::Entry && pc.index < out.cheats.size())
            lastPieceOfGame[out.cheats[pc.index].game] = p;
    }
    std::vector<size_t> number(out.games.size(), 0); // Project64's CheatN count per game
    string text;
    // In another form the comments read come out as the target's own, each before what followed it.
    const char* mark = same ? nullptr : CommentMark(form);
    auto putLoose = [&](const std::vector<string>& loose) {
        string comment;
        for (const string& line : loose)
            if (mark && CommentText(list.form, line, comment)) text += mark + comment + out.lineEnd;
    };
    auto putCheat = [&](size_t i) {
        const Cheat& c = out.cheats[i];
        cheatDone[i] = 1;
        putLoose(c.loose);
        text += CheatText(out, form, c, number[c.game]++);
    };
    auto putNewOf = [&](size_t g) {
        for (size_t i = 0; i < out.cheats.size(); ++i)
            if (!cheatDone[i] && out.cheats[i].game == g && out.cheats[i].source.empty()) putCheat(i);
    };
    for (size_t p = 0; p < out.pieces.size(); ++p) {
        const auto& pc = out.pieces[p];
        if (pc.kind == CheatList::Piece::Text) {
            text += pc.text;
        } else if (pc.kind == CheatList::Piece::Game) {
            if (pc.index >= out.games.size()) continue;
            const CheatGame& g = out.games[pc.index];
            if (Unchanged(g))
                text += pc.text;
            else if (!gameDone[pc.index])
                text += GameText(out, form, g);
            gameDone[pc.index] = 1;
        } else if (pc.index < out.cheats.size()) {
            const Cheat& c = out.cheats[pc.index];
            if (Unchanged(c)) {
                text += pc.text;
                cheatDone[pc.index] = 1;
                ++number[c.game];
            } else if (!cheatDone[pc.index]) {
                putCheat(pc.index);
            }
        }
        for (size_t g = 0; g < out.games.size(); ++g)
            if (lastPieceOfGame[g] == p) putNewOf(g);
    }
    for (size_t g = 0; g < out.games.size(); ++g) {
        bool any = !gameDone[g];
        for (size_t i = 0; i < out.cheats.size(); ++i)
            any = any || (!cheatDone[i] && out.cheats[i].game == g);
        if (!any) continue;
        if (!gameDone[g]) {
            if (!text.empty() && form == CheatForm::Pj64 && text.back() != '\n') text += out.lineEnd;
            putLoose(out.games[g].loose);
            text += GameText(out, form, out.games[g]);
            gameDone[g] = 1;
        }
        for (size_t i = 0; i < out.cheats.size(); ++i)
            if (!cheatDone[i] && out.cheats[i].game == g) putCheat(i);
    }
    putLoose(out.loose);
    return text;
}

namespace {
string SerialKey(string_view s) {
    string k;
    for (char c : s)
        if (c != '-' && c != '_' && c != '.' && c != ' ') k += char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return k;
}
} // namespace

bool GameMatches(const CheatGame& g, std::string_view id) {
    id = Trim(id);
    if (id.empty()) return true;
    if (!g.serial.empty() && SerialKey(g.serial) == SerialKey(id)) return true;
    if (id.size() == 8 && AllHex(id) && g.crc && *g.crc == HexValue(id)) return true;
    if (g.crc1 && g.crc2 && id.size() >= 17 && id[8] == '-' && AllHex(id.substr(0, 8)) && AllHex(id.substr(9, 8)) &&
        *g.crc1 == HexValue(id.substr(0, 8)) && *g.crc2 == HexValue(id.substr(9, 8))) {
        uint32_t a, b;
        uint8_t c;
        return id.size() == 17 || (N64Key(id, a, b, c) && c == g.country);
    }
    return !g.name.empty() && g.name == id;
}

CheatList CheatsForGame(const CheatList& list, std::string_view id) {
    CheatList out;
    out.form = list.form;
    out.lineEnd = list.lineEnd;
    std::vector<size_t> gameTo(list.games.size(), SIZE_MAX), cheatTo(list.cheats.size(), SIZE_MAX);
    for (size_t i = 0; i < list.cheats.size(); ++i) {
        Cheat c = list.cheats[i];
        if (c.game >= list.games.size() || !GameMatches(list.games[c.game], id)) continue;
        if (gameTo[c.game] == SIZE_MAX) {
            gameTo[c.game] = out.games.size();
            out.games.push_back(list.games[c.game]);
        }
        // A cheat read and left as it was stays so under its game's new place.
        const bool unchanged = !c.source.empty() && KeyOf(c) == c.sourceKey;
        c.game = gameTo[c.game];
        if (unchanged) c.sourceKey = KeyOf(c);
        cheatTo[i] = out.cheats.size();
        out.cheats.push_back(std::move(c));
    }
    // Lines no record holds go with the game they stand in (the file's head with every game).
    size_t within = SIZE_MAX;
    for (const CheatList::Piece& p : list.pieces) {
        if (p.kind == CheatList::Piece::Game) within = p.index;
        if (p.kind == CheatList::Piece::Entry && p.index < list.cheats.size()) within = list.cheats[p.index].game;
        if (p.kind == CheatList::Piece::Text) {
            if (within >= gameTo.size() || gameTo[within] != SIZE_MAX) out.pieces.push_back(p);
            continue;
        }
        const std::vector<size_t>& to = p.kind == CheatList::Piece::Game ? gameTo : cheatTo;
        if (p.index < to.size() && to[p.index] != SIZE_MAX) out.pieces.push_back({p.kind, to[p.index], p.text});
    }
    return out;
}

std::string GameLabel(const CheatGame& g) {
    string s;
    if (g.crc1 && g.crc2) s = N64KeyText(g);
    if (!g.serial.empty()) s += (s.empty() ? "" : " ") + g.serial;
    if (g.crc) s += (s.empty() ? "CRC " : " CRC ") + Hex8(*g.crc);
    if (!g.name.empty()) s += (s.empty() ? "" : " ") + g.name;
    return s.empty() ? "(no game named)" : s;
}

std::string CheatFileName(const CheatGame& g, CheatForm form) {
    if (form == CheatForm::Pnach) {
        if (!g.crc) return "";
        return (g.serial.empty() ? "" : g.serial + "_") + Hex8(*g.crc) + ".pnach";
    }
    if (form == CheatForm::DuckStation) return g.serial.empty() ? "" : g.serial + ".cht";
    return "";
}

bool SelectCheats(const CheatList& list, const std::vector<std::string>& names, std::string_view game,
                  std::vector<size_t>& out, std::string& error) {
    out.clear();
    // Apply Codes' picking, over the entries of the games `game` matches.
    std::vector<CheatEntry> entries = CheatEntries(list);
    std::vector<size_t> index;
    size_t kept = 0;
    for (size_t i = 0; i < list.cheats.size(); ++i) {
        const Cheat& c = list.cheats[i];
        if (c.game >= list.games.size() || !GameMatches(list.games[c.game], game)) continue;
        if (kept != i) entries[kept] = std::move(entries[i]);
        entries[kept++].game = GameLabel(list.games[c.game]);
        index.push_back(i);
    }
    entries.resize(kept);
    std::vector<const CheatEntry*> pool;
    for (const CheatEntry& e : entries)
        pool.push_back(&e);
    for (const string& name : names) {
        const CheatEntry* found = FindCheat(pool, name, error);
        if (!found) {
            if (!game.empty() && pool.empty()) error = "no cheat is for the game " + string(game);
            return false;
        }
        out.push_back(index[size_t(found - entries.data())]);
    }
    return true;
}
