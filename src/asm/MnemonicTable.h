// A processor's accepted mnemonics: the instruction rows whose asmCpus name it, indexed by text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "asm/Assemble.h"
#include "asm/TextKey.h"
#include "isa/Rows.h"

struct MnemonicSlot {
    const InsnRow* row = nullptr;
    TextKey key;
};

// Open addressing over a power-of-two array, built once; a lookup is a hash and a compare or two.
struct MnemonicTable {
    std::vector<MnemonicSlot> slots;
    uint32_t mask = 0;
    size_t size = 0;       // distinct mnemonics
    size_t duplicates = 0; // rows left out because an earlier row of the processor has the same text
    size_t tooLong = 0;    // rows left out because their mnemonic exceeds kKeyChars
};

MnemonicTable BuildMnemonicTable(std::span<const InsnRow> rows, uint8_t cpu);
const InsnRow* FindMnemonic(const MnemonicTable& table, const char* mnemonic);

// The table of one processor bit (CPU_R5900, CPU_R3000, CPU_R4300) over InsnRows(), built at first use.
const MnemonicTable& MnemonicTableOf(uint8_t cpu);

// One line through a given table: parse, look up, pack the row's operands.
AsmResult AsmWithTable(uint32_t address, std::string_view text, const MnemonicTable& table,
                       const AsmOptions& options);
