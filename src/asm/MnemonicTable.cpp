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
        TextKey key = MakeKey(r.mnemonic, n);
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
    default: {
        static const MnemonicTable none;
        return none;
    }
    }
}

AsmResult AsmWithTable(uint32_t address, char* text, const MnemonicTable& table, const AsmOptions& options) {
    AsmResult r;
    r.message[0] = 0;
    ParsedLine line;
    const std::string typed = options.FindName && text ? std::string(text) : std::string();
    MIPSParseOP(text, line);
    if (options.FindName && text) line.typed = typed.c_str();
    // The parser knows the mnemonic's length: no need to measure it again.
    const InsnRow* row = table.slots.empty() || line.mnemonicLength > kKeyChars
                             ? nullptr
                             : Find(table, MakeKey(line.mnemonic, line.mnemonicLength));
    if (row) {
        PackRow(*row, address, line, options, r);
    } else if (line.firstBad >= 0) {
        std::snprintf(r.message, sizeof r.message, "Unrecognized argument '%s'. (%s)",
                      line.pieces[line.firstBad].text, line.mnemonic);
    } else if (line.count <= kMaxOperands) {
        std::snprintf(r.message, sizeof r.message, "Unrecognized OP: %s", line.mnemonic);
    }
    return r;
}
