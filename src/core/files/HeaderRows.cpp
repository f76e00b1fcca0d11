// The header viewer's rows for ELF files, N64 ROMs and save states.
#include "core/files/HeaderRows.h"

#include "core/image/Elf.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/WordAccess.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"

#include <cstdio>
#include <cstring>

namespace {
std::string Hex(const char* fmt, unsigned long long v) {
    char b[32];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
}
HeaderRow H4(const char* n, unsigned v) {
    return {n, Hex("%04llX", v)};
}
HeaderRow H8(const char* n, unsigned v) {
    return {n, Hex("%08llX", v)};
}
} // namespace

std::vector<HeaderRow> ElfHeaderRows(const ImageState& img) {
    const Elf32_Ehdr& e = img.elfHeader;
    return {
        H4("e_ident", LoadWord(e.e_ident.data(), 0, img.mode().ByteOrder)),
        H4("e_type", e.e_type),
        H4("e_machine", e.e_machine),
        H8("e_version", e.e_version),
        H8("e_entry", e.e_entry),
        H8("e_phoff", e.e_phoff),
        H8("e_shoff", e.e_shoff),
        H8("e_flags", e.e_flags),
        H4("e_ehsize", e.e_ehsize),
        H4("e_phentsize", e.e_phentsize),
        H4("e_phnum", e.e_phnum),
        H4("e_shentsize", e.e_shentsize),
        H4("e_shnum", e.e_shnum),
        H4("e_shstrndx", e.e_shstrndx),
    };
}

std::vector<HeaderRow> ProgramHeaderRows(const ImageState& img) {
    const Elf32_Phdr& p = img.programHeader;
    return {H8("p_type", p.p_type),   H8("p_offset", p.p_offset), H8("p_vaddr", p.p_vaddr),
            H8("p_paddr", p.p_paddr), H8("p_filesz", p.p_filesz), H8("p_memsz", p.p_memsz),
            H8("p_flags", p.p_flags), H8("p_align", p.p_align)};
}

std::vector<HeaderRow> SectionHeaderRows(const ImageState& img) {
    std::vector<HeaderRow> rows;
    rows.reserve(size_t(img.segmentCount) * 12);
    for (int i = 0; i < img.segmentCount; ++i) {
        const Elf32_Shdr& s = img.segmentHeader[size_t(i)];
        rows.push_back({"Section", std::to_string(i)});
        rows.push_back(H8("sh_name", s.sh_name));
        rows.push_back(H8("sh_type", s.sh_type));
        rows.push_back(H8("sh_flags", s.sh_flags));
        rows.push_back(H8("sh_addr", s.sh_addr));
        rows.push_back(H8("sh_offset", s.sh_offset));
        rows.push_back(H8("sh_size", s.sh_size));
        rows.push_back(H8("sh_link", s.sh_link));
        rows.push_back(H8("sh_info", s.sh_info));
        rows.push_back(H8("sh_addralign", s.sh_addralign));
        rows.push_back(H8("sh_entsize", s.sh_entsize));
        rows.push_back({"", ""});
    }
    return rows;
}

std::vector<HeaderRow> N64HeaderRows(const ImageState& img) {
    const N64RomHeader& h = img.N64Header;
    const char* nameEnd = static_cast<const char*>(std::memchr(h.ImageName.data(), 0, h.ImageName.size()));
    size_t nameLen = nameEnd ? size_t(nameEnd - h.ImageName.data()) : h.ImageName.size();
    return {
        H8("PI_BSB_DOM1", h.PI_BSB_DOM1),
        H8("ClockRate", h.ClockRate),
        H8("PC", h.PC),
        H8("Release", h.Release),
        H8("CRC1", h.CRC1),
        H8("CRC2", h.CRC2),
        {"Unknown", Hex("%llX", h.Unknown)},
        {"Image Name", std::string(h.ImageName.data(), nameLen)},
        H8("Unknown2", h.Unknown2),
        H8("Manufacturer ID", h.ManufacturerID),
        H4("Cartridge ID", h.CartridgeID),
        H4("Country Code", h.CountryCode),
    };
}

std::vector<std::string> HeaderChoices(const ImageState& img) {
    const uint32_t ft = img.mode().FileType;
    if (IsStateFileType(ft)) {
        std::string name = StateKindName(ft);
        name[0] = char(name[0] & ~0x20);
        for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1))
            if (at + 1 < name.size()) name[at + 1] = char(name[at + 1] & ~0x20); // "PCSX2 Save State"
        return {name};
    }
    switch (ft) {
    case FT_ELF:
        return {"ELF Header", "Program Header", "Segment Headers"};
    case FT_N64ROM:
        return {"N64 ROM Header"};
    default:
        return {};
    }
}

std::vector<HeaderRow> HeaderRowsFor(const ImageState& img, int index) {
    // The state the image came from, read-only; none when the image was read in another mode.
    if (IsStateFileType(img.mode().FileType))
        return img.State && img.State->kind == img.mode().FileType && index == 0 ? img.State->rows
                                                                                : std::vector<HeaderRow>{};
    if (img.mode().FileType == FT_N64ROM) return N64HeaderRows(img);
    switch (index) {
    case 0:
        return ElfHeaderRows(img);
    case 1:
        return ProgramHeaderRows(img);
    case 2:
        return SectionHeaderRows(img);
    default:
        return {};
    }
}
