// The pointer scan over arbitrary memory: two snapshots of one console's RAM and a target in each,
// the depth, the largest offset and the alignment taken from the fuzzer's bytes. Every chain found
// must reach both targets when walked, come in order, and make a well-formed pointer code.
#include "core/image/Settings.h"
#include "core/search/PointerScan.h"
#include "fuzz/FuzzCommon.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    static const uint32_t kModes[] = {MODE_PS2_RAM, MODE_PS1_RAM, MODE_N64_RAM_BE, MODE_N64_RAM_LE};
    const uint8_t pick = in.u8();
    const ModeRecord mode = SysVars[kModes[pick % 4]];
    PointerOptions opt;
    opt.depth = 1 + in.u8() % 3;
    opt.maxOffset = in.u8() * 4u;
    opt.anyAlign = pick & 0x10;
    opt.budget = 1 << 16;
    if (pick & 0x20) opt.statics.push_back({in.u32(), in.u32()});
    const uint32_t ta = in.u32(), tb = in.u32();
    // What is left, halved: each half a snapshot, shorter ones padded with zeros.
    const size_t half = in.n / 2;
    std::vector<PointerSession> sessions;
    for (int k = 0; k < 2; ++k) {
        auto s = std::make_shared<ScanSnapshot>();
        s->bytes.assign(in.p + k * half, in.p + (k + 1) * half);
        s->size = uint32_t(s->bytes.size());
        s->mode = mode;
        s->name = k ? "b" : "a";
        // Targets inside the RAM mostly, where chains can be found.
        const uint32_t t = k ? tb : ta;
        const uint32_t off = s->size ? ((pick & 0x40) ? t : t % s->size) : t;
        sessions.push_back({s->name, AddressOfPosition(mode, off), {s}});
    }
    std::string error;
    auto r = ScanPointers(sessions, opt, error);
    if (!r) {
        if (error.empty()) __builtin_trap(); // nothing cancelled it
        return 0;
    }
    if (r->chains.size() > r->found) __builtin_trap();
    for (size_t i = 0; i < r->chains.size(); ++i) {
        const PointerChain& c = r->chains[i];
        if (i && PointerChainBefore(c, r->chains[i - 1])) __builtin_trap();
        for (const PointerSession& s : sessions) {
            std::vector<uint32_t> passes = PointerPasses(*s.snapshots[0], c);
            if (passes.size() != c.depth || passes.back() != s.target) __builtin_trap();
        }
        for (uint32_t k = 0; k < c.depth; ++k)
            if (c.offsets[k] > opt.maxOffset || (!opt.anyAlign && c.offsets[k] % 4)) __builtin_trap();
        if (PointerCodeWords(c, 1, 2).size() != 2 + c.depth / 2) __builtin_trap();
        PointerResultLine(c, sessions);
    }
    return 0;
}
