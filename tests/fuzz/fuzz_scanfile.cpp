// Arbitrary search files, most of them resealed with a valid checksum so the structure checks are
// what meets them: a file that loads lists every row inside its values, saves, reads back the same,
// and takes a further step, appended to the file.
#include "core/search/CheatScan.h"
#include "fixtures/Fixtures.h"
#include "fuzz/FuzzCommon.h"

#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> f(data + 1, data + size);
    // A trailer of sums over the 8-byte words before it, as the writer puts it.
    if ((data[0] & 1) && f.size() >= 16 && f.size() % 8 == 0) fixtures::ResealScanFile(f);
    const std::string path = fuzz::ScratchDir() + "/s.scan";
    if (std::FILE* o = std::fopen(path.c_str(), "wb")) {
        std::fwrite(f.data(), 1, f.size(), o);
        std::fclose(o);
    }
    CheatSearch s;
    std::string error;
    if (!s.Load(path, error)) {
        if (error.empty() || s.started()) __builtin_trap();
        return 0;
    }
    const ScanStep& top = s.steps().back();
    for (uint64_t i = 0; i < s.count() && i < 4096; ++i) {
        ScanRow r = s.Row(i);
        const uint8_t* end = top.values.data + top.values.size;
        if (r.current < top.values.data || r.current + s.width() > end) __builtin_trap();
        s.Value(r.first), s.Value(r.previous), s.Value(r.current);
    }
    if (!s.Save(path, error)) __builtin_trap();
    CheatSearch back;
    if (!back.Load(path, error) || back.count() != s.count() || back.steps().size() != s.steps().size())
        __builtin_trap();
    if (s.snapshotSize() <= (1u << 20)) {
        ScanSnapshot snap;
        snap.mode = s.mode();
        snap.size = s.snapshotSize();
        snap.bytes.assign((size_t(snap.size) + 3) & ~size_t(3), 0);
        ScanQuery q;
        q.cmp = s.type() == ScanType::Bytes ? ScanCmp::Unchanged : ScanCmp::Decreased;
        auto step = s.ComputeNext(snap, q, error);
        if (step && step->set.count() > s.count()) __builtin_trap();
        // Appended after the steps the file holds, it reads back with them.
        if (step && s.steps().size() < (1u << 16)) {
            s.Push(std::move(*step));
            CheatSearch more;
            if (!s.Append(path, error) || !more.Load(path, error) || more.steps().size() != s.steps().size() ||
                more.count() != s.count())
                __builtin_trap();
        }
    }
    return 0;
}
