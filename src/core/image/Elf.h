// ELF32 headers and the mapping between virtual addresses and image offsets.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

struct ImageState;

struct Elf32_Ehdr {
    std::array<uint8_t, 16> e_ident{};
    uint16_t e_type = 0, e_machine = 0;
    uint32_t e_version = 0, e_entry = 0, e_phoff = 0, e_shoff = 0, e_flags = 0;
    uint16_t e_ehsize = 0, e_phentsize = 0, e_phnum = 0, e_shentsize = 0, e_shnum = 0, e_shstrndx = 0;
};

struct Elf32_Phdr {
    uint32_t p_type = 0, p_offset = 0, p_vaddr = 0, p_paddr = 0, p_filesz = 0, p_memsz = 0, p_flags = 0,
             p_align = 0;
};

struct Elf32_Shdr {
    uint32_t sh_name = 0, sh_type = 0, sh_flags = 0, sh_addr = 0, sh_offset = 0, sh_size = 0, sh_link = 0,
             sh_info = 0, sh_addralign = 0, sh_entsize = 0;
};

constexpr int kMaxSections = 255;

Elf32_Ehdr DecodeEhdr(const uint8_t* b); // 52 bytes
Elf32_Phdr DecodePhdr(const uint8_t* b); // 32 bytes
Elf32_Shdr DecodeShdr(const uint8_t* b); // 40 bytes

// 0 when the headers were read; 1 after a failure (the file is then closed and the message shown).
int ReadELF32Headers(ImageState& img, std::FILE* f);
int getElf32_Shdr(std::FILE* f, Elf32_Shdr& dest, uint32_t offset, uint32_t entsize);

bool IsCodeSection(const Elf32_Shdr& s);
// One past the last file offset the section maps: its end, or sooner where its addresses would
// pass FFFFFFFF (no address lies there, so nothing is listed or patched).
uint64_t SectionOffsetEnd(const Elf32_Shdr& s);
uint32_t GetELF32Word(const ImageState& img, uint32_t address);
// true when a code section holds image offset `offset`, with its virtual address (which may be 0).
bool MapELF32Offset(const ImageState& img, uint32_t offset, uint32_t& address);
// true when a code section holds `address`, with its image offset (which may be 0).
bool MapELF32Address(const ImageState& img, uint32_t address, uint32_t& offset);

// Loaded sections with bytes in the file that are no code section (.data, .rodata): the list shows
// their words greyed, and references search them for pointers.
bool IsLoadedDataSection(const Elf32_Shdr& s);
// The word such a section holds at `address` (code sections win where they overlap); false when
// none holds a whole word there.
bool GetELF32DataWord(const ImageState& img, uint32_t address, uint32_t& word);

void ResetElfState(ImageState& img);
