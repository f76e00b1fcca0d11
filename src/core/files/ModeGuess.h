// Which built-in mode reads a file that the mode in force cannot, by its first bytes and its size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/image/Settings.h"

// The built-in modes' commands (as SelectBuiltinMode takes them) that a guess can name.
enum : uint32_t {
    kModePs2Elf = ModeCommand(MODE_PS2_ELF),
    kModePs2Ram = ModeCommand(MODE_PS2_RAM),
    kModeN64Rom = ModeCommand(MODE_N64_ROM),
    kModeN64RamLe = ModeCommand(MODE_N64_RAM_LE),
    kModeN64RamBe = ModeCommand(MODE_N64_RAM_BE),
    kModePs1Ram = ModeCommand(MODE_PS1_RAM),
};

// RAM sizes: PS2 32 MiB, PS1 2 MiB, N64 4 MiB (8 with the expansion pak).
constexpr uint64_t kPs2RamSize = 32u << 20, kPs1RamSize = 2u << 20, kN64RamSize = 4u << 20,
                   kN64ExpandedRamSize = 8u << 20;

// Bytes of a file's start that GuessBuiltinMode looks at.
constexpr size_t kGuessHeadBytes = 1024;

// For a mode of file type `fileType` (FT_ELF, FT_RAW, FT_N64ROM) and a file of `fileSize` bytes
// starting with `head` (n bytes, at most kGuessHeadBytes are read): the built-in mode to offer,
// or 0 when the mode in force reads it or nothing fits better. In an ELF mode a file without the
// ELF magic is offered the N64 ROM mode by its magic, else a RAM mode by its size (N64 RAM in the
// byte order whose first words decode best); in a RAW or the N64 ROM mode an ELF is offered the
// PS2 ELF mode.
uint32_t GuessBuiltinMode(uint32_t fileType, const uint8_t* head, size_t n, uint64_t fileSize);

// The byte order (BO_LE32 or BO_BE32) in which more of the first words of `head` are R4300i
// instructions, zero words aside; big-endian on a tie.
uint32_t BetterN64ByteOrder(const uint8_t* head, size_t n);
