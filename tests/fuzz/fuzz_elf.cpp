// ELF header reading and the four address lookups on arbitrary bytes and addresses.
#include "fixtures/CoreProbes.h"
#include "core/image/Elf.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/Settings.h"
#include "fuzz/FuzzCommon.h"

#include <cstdio>
#include <cstring>

// The image the harness feeds; the core keeps none.
static ImageState Image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        SetMessageSink([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)init;
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    if (ReadELF32Headers(Image, f) == 0) std::fclose(f); // on failure it has closed the file itself

    Image.ELFData.assign(data, data + size);
    Image.ELFData.resize((size + 3) & ~size_t(3), 0);
    Image.ELFSize = uint32_t(size);
    Image.Mode.ByteOrder = data[0] & 7;
    fuzz::Input in{data, size};
    for (int i = 0; i < 16; ++i) {
        uint32_t a = in.u32();
        GetELF32Word(Image, a);
        SetELF32Word(Image, a, a);
        GetELF32Addr(Image, a);
        GetELF32sh_offset(Image, a);
        uint32_t o;
        if (MapELF32Address(Image, a, o) && (uint64_t(o) + 4 > Image.ELFSize)) __builtin_trap();
    }
    for (int i = 0; i < Image.segmentCount; ++i) {
        GetELF32Word(Image, Image.segmentHeader[size_t(i)].sh_addr);
        GetELF32Word(Image,
                     Image.segmentHeader[size_t(i)].sh_addr + Image.segmentHeader[size_t(i)].sh_size - 4);
        GetELF32Addr(Image, Image.segmentHeader[size_t(i)].sh_offset);
    }
    return 0;
}
