// Reading ELF32 headers and mapping addresses to image offsets and back.
#include "core/image/Elf.h"
#include "core/image/ImageState.h"

#include "core/image/Messages.h"
#include "core/image/WordAccess.h"
#include "core/image/Settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
uint16_t U16(const uint8_t* b) {
    return uint16_t(b[0] | b[1] << 8);
}
uint32_t U32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// File positions are signed 32-bit, so an offset with the top bit set cannot be reached.
bool SeekTo(std::FILE* f, uint32_t offset) {
    if (int32_t(offset) < 0) return false;
    return std::fseek(f, long(offset), SEEK_SET) == 0;
}
} // namespace

Elf32_Ehdr DecodeEhdr(const uint8_t* b) {
    Elf32_Ehdr h;
    std::memcpy(h.e_ident.data(), b, 16);
    h.e_type = U16(b + 16);
    h.e_machine = U16(b + 18);
    h.e_version = U32(b + 20);
    h.e_entry = U32(b + 24);
    h.e_phoff = U32(b + 28);
    h.e_shoff = U32(b + 32);
    h.e_flags = U32(b + 36);
    h.e_ehsize = U16(b + 40);
    h.e_phentsize = U16(b + 42);
    h.e_phnum = U16(b + 44);
    h.e_shentsize = U16(b + 46);
    h.e_shnum = U16(b + 48);
    h.e_shstrndx = U16(b + 50);
    return h;
}

Elf32_Phdr DecodePhdr(const uint8_t* b) {
    Elf32_Phdr p;
    uint32_t* f[] = {&p.p_type,   &p.p_offset, &p.p_vaddr, &p.p_paddr,
                     &p.p_filesz, &p.p_memsz,  &p.p_flags, &p.p_align};
    for (int i = 0; i < 8; ++i)
        *f[i] = U32(b + 4 * i);
    return p;
}

Elf32_Shdr DecodeShdr(const uint8_t* b) {
    Elf32_Shdr s;
    uint32_t* f[] = {&s.sh_name, &s.sh_type, &s.sh_flags, &s.sh_addr,      &s.sh_offset,
                     &s.sh_size, &s.sh_link, &s.sh_info,  &s.sh_addralign, &s.sh_entsize};
    for (int i = 0; i < 10; ++i)
        *f[i] = U32(b + 4 * i);
    return s;
}

int getElf32_Shdr(std::FILE* f, Elf32_Shdr& dest, uint32_t offset, uint32_t entsize) {
    if (!SeekTo(f, offset)) return 0;
    uint8_t b[40] = {};
    std::fread(b, 1, entsize < 40 ? entsize : 40, f);
    dest = DecodeShdr(b);
    return 1;
}

namespace {
std::string Hex(uint64_t v) {
    char t[24];
    std::snprintf(t, sizeof t, "0x%llX", static_cast<unsigned long long>(v));
    return t;
}

int Refuse(std::FILE* f, const char* message, const std::string& reason) {
    ShowMessage(reason.empty() ? std::string(message) : std::string(message) + "\n  " + reason);
    std::fclose(f);
    return 1;
}

// Why the header tables of a file of `size` bytes cannot all be read; "" when they can.
std::string TableEnd(uint64_t size, const char* what, uint32_t offset, uint32_t count, uint32_t entsize) {
    const uint64_t need = uint64_t(offset) + uint64_t(count) * entsize;
    if (count == 0 || need <= size) return "";
    return "file ends at " + Hex(size) + ", " + what + " need " + Hex(need);
}
} // namespace

int ReadELF32Headers(ImageState& img, std::FILE* f) {
    uint8_t hb[52];
    std::memset(hb, 0xFF, sizeof hb);
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    const uint64_t size = end < 0 ? 0 : uint64_t(end);
    std::fseek(f, 0, SEEK_SET);
    std::fread(hb, 1, sizeof hb, f);
    if (hb[1] != 'E' || hb[2] != 'L' || hb[3] != 'F') return Refuse(f, "Couldn't find ELF header (LoadELF32,1).", "");
    // A cut file would show its missing fields as zeros and all ones.
    if (size < sizeof hb)
        return Refuse(f, "Couldn't find ELF header (LoadELF32,1).",
                      "file ends at " + Hex(size) + ", the ELF header needs " + Hex(sizeof hb));
    Elf32_Ehdr eh = DecodeEhdr(hb);
    // Class 1, data 1, machine 8 (MIPS) or 10 (MIPS little-endian, an older number).
    if (eh.e_ident[4] != 1 || eh.e_ident[5] != 1 || (eh.e_machine != 8 && eh.e_machine != 10))
        return Refuse(f, "Couldn't find ELF header (LoadELF32,1).", "not a 32-bit little-endian MIPS ELF");
    if (!SeekTo(f, eh.e_phoff)) return Refuse(f, "Couldn't find program header (LoadELF32,1).", "");
    if (std::string why = TableEnd(size, "program headers", eh.e_phoff, eh.e_phnum, eh.e_phentsize); !why.empty())
        return Refuse(f, "Couldn't find program header (LoadELF32,1).", why);
    if (std::string why = TableEnd(size, "section headers", eh.e_shoff, eh.e_shnum, eh.e_shentsize); !why.empty())
        return Refuse(f, "Couldn't find section headers (LoadELF32,1).", why);
    SeekTo(f, eh.e_phoff);
    uint8_t pb[32] = {};
    std::fread(pb, 1, eh.e_phentsize < 32 ? eh.e_phentsize : 32, f);
    Elf32_Phdr ph = DecodePhdr(pb);

    // Headers past the 255th do not fit the table and are ignored.
    std::vector<Elf32_Shdr> table;
    for (uint32_t i = 0; i < eh.e_shnum && table.size() < size_t(kMaxSections); ++i) {
        Elf32_Shdr s;
        if (getElf32_Shdr(f, s, eh.e_shoff + i * uint32_t(eh.e_shentsize), eh.e_shentsize))
            table.push_back(s);
    }
    std::fseek(f, 0, SEEK_SET);

    img.elfHeader = eh;
    img.programHeader = ph;
    img.segmentHeader = {};
    std::copy(table.begin(), table.end(), img.segmentHeader.begin());
    img.segmentCount = int(table.size());
    return 0;
}

bool IsCodeSection(const Elf32_Shdr& s) {
    return s.sh_type == 1 && (s.sh_flags & 0x6) == 0x6;
}

uint64_t SectionOffsetEnd(const Elf32_Shdr& s) {
    return uint64_t(s.sh_offset) + std::min<uint64_t>(s.sh_size, (uint64_t(1) << 32) - s.sh_addr);
}

static const Elf32_Shdr* SectionOfAddress(const ImageState& img, uint32_t a) {
    for (int i = 0; i < img.segmentCount; ++i) {
        const Elf32_Shdr& s = img.segmentHeader[i];
        if (IsCodeSection(s) && a >= s.sh_addr && uint64_t(a) < uint64_t(s.sh_addr) + s.sh_size) return &s;
    }
    return nullptr;
}

// Image offset of `a` inside section `s`, computed without 32-bit wrap-around; false when the
// word would not lie wholly inside the image.
static bool WordOffset(const ImageState& img, const Elf32_Shdr& s, uint32_t a, uint32_t& o) {
    uint64_t off = uint64_t(a - s.sh_addr) + s.sh_offset;
    if (off + 4 > img.ByteEnd()) return false;
    o = uint32_t(off);
    return true;
}

uint32_t GetELF32Word(const ImageState& img, uint32_t a) {
    const Elf32_Shdr* s = SectionOfAddress(img, a);
    uint32_t o;
    if (!s || !WordOffset(img, *s, a, o)) return 0;
    return LoadWord(img.ELFData.data(), o, img.mode().ByteOrder);
}

bool MapELF32Offset(const ImageState& img, uint32_t o, uint32_t& address) {
    for (int i = 0; i < img.segmentCount; ++i) {
        const Elf32_Shdr& s = img.segmentHeader[i];
        if (IsCodeSection(s) && o >= s.sh_offset && uint64_t(o) < SectionOffsetEnd(s)) {
            address = o - s.sh_offset + s.sh_addr;
            return true;
        }
    }
    return false;
}

bool MapELF32Address(const ImageState& img, uint32_t a, uint32_t& offset) {
    const Elf32_Shdr* s = SectionOfAddress(img, a);
    return s && WordOffset(img, *s, a, offset);
}

bool IsLoadedDataSection(const Elf32_Shdr& s) {
    return s.sh_type == 1 && (s.sh_flags & 0x2) && !IsCodeSection(s);
}

bool GetELF32DataWord(const ImageState& img, uint32_t a, uint32_t& word) {
    if (SectionOfAddress(img, a)) return false;
    for (int i = 0; i < img.segmentCount; ++i) {
        const Elf32_Shdr& s = img.segmentHeader[i];
        uint32_t o;
        if (IsLoadedDataSection(s) && a >= s.sh_addr && uint64_t(a) + 4 <= uint64_t(s.sh_addr) + s.sh_size &&
            WordOffset(img, s, a, o)) {
            word = LoadWord(img.ELFData.data(), o, img.mode().ByteOrder);
            return true;
        }
    }
    return false;
}

void ResetElfState(ImageState& img) {
    img.elfHeader = {};
    img.programHeader = {};
    img.segmentHeader = {};
    img.segmentCount = 0;
}
