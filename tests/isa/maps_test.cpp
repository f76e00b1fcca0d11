// The opcode maps drawn in the rows' source agree with the rows below them: every cell names the
// rows that decode its encoding, on the processors its mark gives, and an empty cell has none.
#include "isa/Rows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint8_t P = CPU_R5900, X = CPU_R3000, N = CPU_R4300, V = SET_VU0, G = SET_GTE;
constexpr uint8_t ALL = P | X | N;

constexpr uint32_t kOp = 0xFC000000, kRs = 0x03E00000, kRt = 0x001F0000, kSa = 0x000007C0, kFn = 0x3F;
constexpr uint32_t kCo = 1u << 25;

constexpr uint32_t Op(uint32_t op) {
    return op << 26;
}

// One drawn cell: the labels of its line (the hex number, and a sub-table's name where the map
// draws several) and its column.
struct Cell {
    std::vector<std::string> labels;
    int column;
    // The line's hex number plus the column, or the column where the line has none.
    uint32_t Index() const {
        const std::string& last = labels.back();
        if (last.size() == 2 && std::isxdigit(uint8_t(last[0])) && std::isxdigit(uint8_t(last[1])))
            return uint32_t(std::stoul(last, nullptr, 16)) + uint32_t(column);
        return uint32_t(column);
    }
};

struct Mark {
    char letter;
    uint8_t cpus;
};

struct Map {
    const char* caption; // the comment the drawing follows, as it begins
    int lines;           // lines drawn below the column numbers
    uint8_t scope;       // the row sets the drawing covers
    uint8_t plain;       // the row sets of an unmarked cell
    std::vector<Mark> marks;
    uint32_t keyMask;              // the fields the map's cells are told apart by
    uint32_t (*key)(const Cell&);  // the encoding of a cell within keyMask
    std::string (*prefix)(const Cell&) = nullptr; // what a row's mnemonic starts with before the cell's text
};

const std::vector<Mark> kPlainMarks = {{'p', P}, {'n', N}, {'*', P | N}, {'x', X}};

std::string LineLabel(const Cell& c) {
    return c.labels.front() + ".";
}

// clang-format off
const std::vector<Map> kMaps = {
    {"SPECIAL (op 0), by funct.", 8, ALL, ALL, kPlainMarks, kOp | kFn,
     [](const Cell& c) { return c.Index(); }},
    {"REGIMM (op 1), by rt.", 4, ALL, ALL, kPlainMarks, kOp | kRt,
     [](const Cell& c) { return Op(1) | c.Index() << 16; }},
    {"The opcodes (bits 26-31).", 8, ALL | V | G, ALL, {{'p', P}, {'n', N}, {'*', P | N}, {'v', V}, {'g', G}},
     kOp, [](const Cell& c) { return Op(c.Index()); }},
    {"COP0 (op 0x10), by rs.", 4, ALL, ALL, kPlainMarks, kOp | kRs,
     [](const Cell& c) { return Op(0x10) | c.Index() << 21; }},
    {"BC0 (rs 0x08), by rt", 1, ALL, ALL, kPlainMarks, kOp | kRs | kRt,
     [](const Cell& c) { return Op(0x10) | 0x08 << 21 | c.Index() << 16; }},
    {"CO (rs 0x10), by funct.", 8, ALL, ALL, kPlainMarks, kOp | kRs | kFn,
     [](const Cell& c) { return Op(0x10) | 0x10 << 21 | c.Index(); }},
    {"COP1 (op 0x11), by rs.", 4, ALL, P | N, kPlainMarks, kOp | kRs,
     [](const Cell& c) { return Op(0x11) | c.Index() << 21; }},
    {"BC1 (rs 0x08), by rt", 1, ALL, P | N, kPlainMarks, kOp | kRs | kRt,
     [](const Cell& c) { return Op(0x11) | 0x08 << 21 | c.Index() << 16; }},
    {"S (rs 0x10) on the R5900, by funct.", 8, P, P, {}, kOp | kRs | kFn,
     [](const Cell& c) { return Op(0x11) | 0x10 << 21 | c.Index(); }},
    {"S (rs 0x10) on the R4300i, by funct.", 8, N, N, {}, kOp | kRs | kFn,
     [](const Cell& c) { return Op(0x11) | 0x10 << 21 | c.Index(); }},
    {"D (rs 0x11), by funct; R4300i only.", 8, ALL, N, {}, kOp | kRs | kFn,
     [](const Cell& c) { return Op(0x11) | 0x11 << 21 | c.Index(); }},
    {"W (rs 0x14) and L (rs 0x15), by funct", 2, ALL, P | N, {{'n', N}}, kOp | kRs | kFn,
     [](const Cell& c) { return Op(0x11) | (c.labels[0] == "W" ? 0x14u : 0x15u) << 21 | c.Index(); }},
    {"MMI (op 0x1C), by funct", 8, ALL, P, {}, kOp | kFn,
     [](const Cell& c) { return Op(0x1C) | c.Index(); }},
    {"PMFHL (funct 0x30) and PMTHL (funct 0x31), by sa", 2, ALL, P, {}, kOp | kSa | kFn,
     [](const Cell& c) { return Op(0x1C) | c.Index() << 6 | (c.labels[0] == "PMFHL" ? 0x30u : 0x31u); },
     LineLabel},
    {"MMI0 (funct 0x08), by sa", 4, ALL, P, {}, kOp | kSa | kFn,
     [](const Cell& c) { return Op(0x1C) | c.Index() << 6 | 0x08; }},
    {"MMI1 (funct 0x28), by sa", 4, ALL, P, {}, kOp | kSa | kFn,
     [](const Cell& c) { return Op(0x1C) | c.Index() << 6 | 0x28; }},
    {"MMI2 (funct 0x09), by sa", 4, ALL, P, {}, kOp | kSa | kFn,
     [](const Cell& c) { return Op(0x1C) | c.Index() << 6 | 0x09; }},
    {"MMI3 (funct 0x29), by sa", 4, ALL, P, {}, kOp | kSa | kFn,
     [](const Cell& c) { return Op(0x1C) | c.Index() << 6 | 0x29; }},
    {"COP2 (op 0x12) on the R5900, by rs.", 4, P, P, {}, kOp | kRs,
     [](const Cell& c) { return Op(0x12) | c.Index() << 21; }},
    {"BC2 (rs 0x08), by rt", 1, P, P, {}, kOp | kRs | kRt,
     [](const Cell& c) { return Op(0x12) | 0x08 << 21 | c.Index() << 16; }},
    {"CO (rs 0x10-0x1F, the low four bits are dest): special1", 8, P | V, P, {{'+', V}}, kOp | kCo | kFn,
     [](const Cell& c) { return Op(0x12) | kCo | c.Index(); }},
    {"special2 (funct 0x3C-0x3F), by sa << 2 | funct & 3.", 16, P | V, P, {{'+', V}}, kOp | kCo | kSa | kFn,
     [](const Cell& c) { return Op(0x12) | kCo | (c.Index() >> 2) << 6 | 0x3C | (c.Index() & 3); }},
    {"COP2 (op 0x12) on the R3000, by rs", 4, X | G, G, {}, kOp | kRs,
     [](const Cell& c) { return Op(0x12) | c.Index() << 21; }},
    {"CO (rs 0x10-0x1F): the GTE commands, by funct.", 8, X | G, G, {}, kOp | kCo | kFn,
     [](const Cell& c) { return Op(0x12) | kCo | c.Index(); }},
};
// clang-format on

// Cells that name a further map rather than rows.
bool IsSubTable(const std::string& cell) {
    for (const char* t : {"SPECIAL", "REGIMM", "COP0", "COP1", "COP2", "MMI", "MMI0", "MMI1", "MMI2", "MMI3",
                          "PMFHL", "PMTHL", "BC0", "BC1", "BC2", "CO", "S", "D", "W", "L", "SPEC2"})
        if (cell == t) return true;
    return false;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

std::vector<std::string> SourceLines() {
    std::ifstream in(VORPANE_ISA_ROWS);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The comment text of a line, or "" for code.
std::string CommentOf(const std::string& line) {
    const size_t at = line.find_first_not_of(' ');
    return at != std::string::npos && line.compare(at, 3, "// ") == 0 ? line.substr(at + 3) : std::string();
}

bool IsColumnNumbers(const std::string& comment) {
    return Words(comment) == std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"};
}

// The rows a cell's encoding reaches, on the row sets in scope: rows whose identifying bits
// within the map's fields agree with the cell's.
std::vector<const InsnRow*> RowsAt(const Map& m, uint32_t key) {
    std::vector<const InsnRow*> rows;
    for (const InsnRow& r : InsnRows())
        if ((r.disCpus & m.scope) && ((r.match ^ key) & r.mask & m.keyMask) == 0) rows.push_back(&r);
    return rows;
}

bool Names(const InsnRow& r, const std::string& cell, const std::string& prefix) {
    const std::string name = Upper(r.mnemonic), want = Upper(prefix + cell);
    return name == want || name.rfind(want + ".", 0) == 0;
}

std::string Describe(const std::vector<const InsnRow*>& rows) {
    std::string s;
    for (const InsnRow* r : rows)
        s += std::string(s.empty() ? "" : ", ") + r->mnemonic;
    return s.empty() ? "none" : s;
}

} // namespace

TEST(OpcodeMaps, EveryDrawnCellNamesTheRowsItsEncodingReaches) {
    const std::vector<std::string> lines = SourceLines();
    ASSERT_FALSE(lines.empty()) << VORPANE_ISA_ROWS;
    int checked = 0;
    for (const Map& m : kMaps) {
        SCOPED_TRACE(m.caption);
        size_t at = 0;
        while (at < lines.size() && CommentOf(lines[at]).rfind(m.caption, 0) != 0)
            ++at;
        ASSERT_LT(at, lines.size()) << "no map drawn under this caption";
        // The caption may run on for a line before the column numbers.
        size_t head = at + 1;
        while (head < lines.size() && head < at + 3 && !IsColumnNumbers(CommentOf(lines[head])))
            ++head;
        ASSERT_TRUE(head < lines.size() && IsColumnNumbers(CommentOf(lines[head])));
        for (int l = 1; l <= m.lines; ++l) {
            const std::vector<std::string> words = Words(CommentOf(lines[head + size_t(l)]));
            ASSERT_GT(words.size(), 8u) << "line " << head + size_t(l) + 1;
            Cell cell{std::vector<std::string>(words.begin(), words.end() - 8), 0};
            for (int col = 0; col < 8; ++col) {
                cell.column = col;
                std::string text = words[words.size() - 8 + size_t(col)];
                const uint32_t key = m.key(cell);
                SCOPED_TRACE("line " + std::to_string(head + size_t(l) + 1) + ", cell " + text);
                const std::vector<const InsnRow*> rows = RowsAt(m, key);
                ++checked;
                if (text == "-") {
                    EXPECT_TRUE(rows.empty()) << "an empty cell reaches " << Describe(rows);
                    continue;
                }
                uint8_t want = m.plain;
                for (const Mark& mark : m.marks)
                    if (text.size() > 1 && text.back() == mark.letter) {
                        want = mark.cpus;
                        text.pop_back();
                        break;
                    }
                if (IsSubTable(text)) {
                    EXPECT_FALSE(rows.empty()) << "a further map with no rows";
                    continue;
                }
                const std::string prefix = m.prefix ? m.prefix(cell) : std::string();
                // The cell's own rows must cover exactly its processors; other rows there may only
                // be the special cases that win over them by more mask bits (NOP over SLL).
                uint8_t named = 0;
                for (const InsnRow* r : rows)
                    if (Names(*r, text, prefix)) named |= r->disCpus & m.scope;
                EXPECT_EQ(int(named), int(want)) << "the rows there: " << Describe(rows);
                for (const InsnRow* r : rows) {
                    if (Names(*r, text, prefix)) continue;
                    bool refines = false;
                    for (const InsnRow* o : rows)
                        if (Names(*o, text, prefix) && (r->mask & o->mask) == o->mask && r->mask != o->mask &&
                            (r->disCpus & m.scope & ~o->disCpus) == 0)
                            refines = true;
                    EXPECT_TRUE(refines) << r->mnemonic << " also decodes there";
                }
            }
        }
    }
    // Every drawing in the source is one of the maps above.
    int drawn = 0;
    for (const std::string& l : lines)
        drawn += IsColumnNumbers(CommentOf(l));
    EXPECT_EQ(drawn, int(kMaps.size()));
    EXPECT_GT(checked, 1000);
}
