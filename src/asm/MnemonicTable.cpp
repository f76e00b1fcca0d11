// The mnemonic indexes of the three processors, built from the rows.
#include "asm/MnemonicTable.h"

#include "asm/MIPSasm.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Assembles(const InsnRow& r, uint8_t cpu) {
    return (r.asmCpus & cpu) && r.mnemonic;
}

const InsnRow* Find(const MnemonicTable& t, const TextKey& key) {
    for (uint32_t i = KeyHash(key) & t.mask; t.slots[i].row; i = (i + 1) & t.mask)
        if (t.slots[i].key == key) return t.slots[i].row;
    return nullptr;
}

// A mnemonic that ends in "." and dest letters ("VADDX.XYZW", "VMOVE.", in that letter order): the
// row of the rest, when its form takes them.
const InsnRow* WithDest(const MnemonicTable& t, const ParsedLine& line, uint32_t& dest) {
    const char* dot = static_cast<const char*>(std::memchr(line.mnemonic, '.', line.mnemonicLength));
    if (!dot) return nullptr;
    const char* last = dot;
    for (const char* p = dot; p < line.mnemonic + line.mnemonicLength; ++p)
        if (*p == '.') last = p;
    const size_t n = size_t(last - line.mnemonic);
    if (n == 0 || n > kKeyChars) return nullptr;
    const InsnRow* row = Find(t, MakeKey(line.mnemonic, n));
    if (!row || !SpecOf(row->form).dest) return nullptr;
    static constexpr char kLetters[] = "XYZW";
    uint32_t d = 0;
    int next = 0; // letters only in the order x, y, z, w, each once
    for (const char* p = last + 1; *p; ++p) {
        const char* at = std::strchr(kLetters, *p);
        if (!at || at - kLetters < next) return nullptr;
        next = int(at - kLetters) + 1;
        d |= 8u >> (at - kLetters);
    }
    dest = d << 21;
    return row;
}

} // namespace

MnemonicTable BuildMnemonicTable(std::span<const InsnRow> rows, uint8_t cpu) {
    MnemonicTable t;
    size_t wanted = 0;
    for (const InsnRow& r : rows)
        if (Assembles(r, cpu)) ++wanted;
    size_t cap = 16;
    while (cap < wanted * 4)
        cap <<= 1;
    t.slots.assign(cap, {});
    t.mask = uint32_t(cap - 1);
    for (const InsnRow& r : rows) {
        if (!Assembles(r, cpu)) continue;
        size_t n = std::strlen(r.mnemonic);
        if (n > kKeyChars) {
            ++t.tooLong;
            continue;
        }
        // Typed mnemonics are upper-cased; a few rows print lower-case letters (VADDx, VCLIPw.xyz).
        char upper[kKeyChars];
        for (size_t i = 0; i < n; ++i)
            upper[i] =
                r.mnemonic[i] >= 'a' && r.mnemonic[i] <= 'z' ? char(r.mnemonic[i] - 32) : r.mnemonic[i];
        TextKey key = MakeKey(upper, n);
        if (Find(t, key)) {
            ++t.duplicates;
            continue;
        }
        uint32_t i = KeyHash(key) & t.mask;
        while (t.slots[i].row)
            i = (i + 1) & t.mask;
        t.slots[i] = {&r, key};
        ++t.size;
    }
    return t;
}

const InsnRow* FindMnemonic(const MnemonicTable& t, const char* mnemonic) {
    if (t.slots.empty() || !mnemonic) return nullptr;
    size_t n = strnlen(mnemonic, kKeyChars + 1);
    if (n > kKeyChars) return nullptr;
    return Find(t, MakeKey(mnemonic, n));
}

const MnemonicTable& MnemonicTableOf(uint8_t cpu) {
    switch (cpu) {
    case CPU_R5900: {
        static const MnemonicTable t = BuildMnemonicTable(InsnRows(), CPU_R5900);
        return t;
    }
    case CPU_R3000: {
        static const MnemonicTable t = BuildMnemonicTable(InsnRows(), CPU_R3000);
        return t;
    }
    case CPU_R4300: {
        static const MnemonicTable t = BuildMnemonicTable(InsnRows(), CPU_R4300);
        return t;
    }
    case CPU_R5900 | SET_VU0: {
        static const MnemonicTable t = BuildMnemonicTable(InsnRows(), CPU_R5900 | SET_VU0);
        return t;
    }
    case CPU_R3000 | SET_GTE: {
        static const MnemonicTable t = BuildMnemonicTable(InsnRows(), CPU_R3000 | SET_GTE);
        return t;
    }
    default: {
        static const MnemonicTable none;
        return none;
    }
    }
}

namespace {
// The line cut up in place: a copy on the stack when it is as short as typed lines are, so that a
// hot loop does not allocate; a longer one on the heap.
class ParseCopy {
  public:
    explicit ParseCopy(std::string_view text) {
        if (text.size() < sizeof short_) {
            if (!text.empty()) std::memcpy(short_, text.data(), text.size()); // an empty view may hold no pointer
            short_[text.size()] = 0;
            data_ = short_;
        } else {
            long_.assign(text);
            data_ = long_.data();
        }
    }
    ParseCopy(const ParseCopy&) = delete;
    ParseCopy& operator=(const ParseCopy&) = delete;
    char* data() { return data_; }

  private:
    char short_[256];
    std::string long_;
    char* data_;
};
} // namespace

AsmResult AsmWithTable(uint32_t address, std::string_view text, const MnemonicTable& table,
                       const AsmOptions& options) {
    AsmResult r;
    ParsedLine line;
    ParseCopy copy(text);
    MIPSParseOP(copy.data(), line);
    if (options.FindName) line.typed = text.data();
    // The parser knows the mnemonic's length: no need to measure it again.
    const InsnRow* row = table.slots.empty() || line.mnemonicLength > kKeyChars
                             ? nullptr
                             : Find(table, MakeKey(line.mnemonic, line.mnemonicLength));
    uint32_t dest = 0;
    if (!row && !table.slots.empty()) row = WithDest(table, line, dest);
    if (!row || SpecOf(row->form).count <= kMaxOperands) KeepDescribedPieces(line);
    if (row) {
        PackRow(*row, address, line, options, r, dest);
    } else if (line.firstBad >= 0) {
        const Piece& bad = line.pieces[line.firstBad];
        Refuse(r, line, line.firstBad + 1,
               std::string("Unrecognized argument '") + bad.text + "'. (" + line.mnemonic + ")");
    } else if (line.count <= kMaxOperands) {
        Refuse(r, line, 0, std::string("Unrecognized OP: ") + line.mnemonic);
    } else {
        Refuse(r, line, kMaxOperands + 1, {});
    }
    return r;
}
