// The process-wide image seen through WordImage: the only place here that reads the globals.
#include "core/WordImage.h"

#include "core/Edit.h"
#include "core/Modes.h"
#include "core/elf.h"
#include "core/misc.h"

namespace {

class GlobalImage final : public WordImage {
  public:
    bool Holds(uint32_t p) const override {
        uint32_t off;
        return Offset(p, off);
    }
    uint32_t Word(uint32_t p) const override { return WordAtPosition(p); }
    bool Marked(uint32_t p) const override {
        uint32_t off;
        return Offset(p, off) && IsMarked(off);
    }
    void Put(uint32_t p, uint32_t w, bool mark) override {
        uint32_t off;
        if (!Offset(p, off)) return;
        if (Settings.CurrentMode.FileType == FT_ELF)
            SetELF32Word(p, w);
        else
            StoreImageWord(off, w);
        uint32_t i = MarkIndex(off);
        if ((i >> 3) < ModData.size()) SetBitFlag(ModData.data(), i, mark);
    }

  private:
    // Image offset of a whole word at the position, where CommitWord would store one.
    static bool Offset(uint32_t p, uint32_t& off) {
        uint32_t order = Settings.CurrentMode.ByteOrder;
        if (order != BO_LE32 && order != BO_V64 && order != BO_BE32) return false; // stores nothing
        if (Settings.CurrentMode.FileType == FT_ELF)
            return MapELF32Address(p, off) && uint64_t(off) + 4 <= ELFData.size();
        off = p;
        return uint64_t(p) + 4 <= ELFData.size() && p < ELFSize;
    }
};

} // namespace

WordImage& ImageInForce() {
    static GlobalImage image;
    return image;
}
