#include "disasm/Decode.h"

#include "isa/Rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace {

// A node splits on one field; each of its slots holds a child node or a short list of candidates.
struct Node {
    uint32_t first; // slots[first .. first + 2^bits)
    uint32_t fieldMask;
    uint8_t shift;
};

struct Candidate {
    uint32_t mask, match;
    int row;
};

constexpr uint32_t kChild = 0x80000000; // slot names a node; otherwise (start << 8) | count

struct Decoder {
    std::vector<Node> nodes;
    std::vector<uint32_t> slots;
    std::vector<Candidate> candidates;
};

class Builder {
  public:
    explicit Builder(uint8_t cpu) {
        Make(0, 0, 0, 0);
        auto rows = InsnRows();
        std::vector<int> order;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].disCpus & cpu) order.push_back(int(i));
        // The more specific row of an overlapping pair is tried first.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return std::popcount(rows[a].mask) > std::popcount(rows[b].mask);
        });
        for (int i : order)
            Insert(0, i);
        for (uint32_t& slot : d_.slots) {
            if (slot & kChild) continue;
            const auto& list = leaves_[slot];
            slot = uint32_t(d_.candidates.size()) << 8 | uint32_t(list.size());
            for (int i : list)
                d_.candidates.push_back({rows[i].mask, rows[i].match & rows[i].mask, i});
        }
    }
    Decoder Take() { return std::move(d_); }

  private:
    uint32_t Make(int depth, uint32_t op, uint32_t sub, uint32_t sub2) {
        Split s = SplitFor(depth, op, sub, sub2);
        uint32_t id = uint32_t(d_.nodes.size());
        uint32_t first = uint32_t(d_.slots.size()), count = 1u << s.bits;
        d_.nodes.push_back({first, (count - 1) << s.shift, s.shift});
        d_.slots.resize(first + count);
        for (uint32_t v = 0; v < count; ++v) {
            uint32_t nop = depth == 0 ? v : op, nsub = depth == 1 ? v : sub, nsub2 = depth == 2 ? v : sub2;
            uint32_t slot;
            if (SplitFor(depth + 1, nop, nsub, nsub2).bits) {
                slot = kChild | Make(depth + 1, nop, nsub, nsub2);
            } else {
                slot = uint32_t(leaves_.size());
                leaves_.emplace_back();
            }
            d_.slots[first + v] = slot;
        }
        return id;
    }

    void Insert(uint32_t node, int row) {
        const InsnRow& r = InsnRows()[row];
        const Node n = d_.nodes[node];
        for (uint32_t v = 0; v <= n.fieldMask >> n.shift; ++v) {
            if (((v << n.shift) ^ r.match) & r.mask & n.fieldMask) continue;
            uint32_t slot = d_.slots[n.first + v];
            if (slot & kChild)
                Insert(slot & ~kChild, row);
            else
                leaves_[slot].push_back(row);
        }
    }

    Decoder d_;
    std::vector<std::vector<int>> leaves_;
};

// Built at start-up rather than on first use, so that a lookup neither calls a helper nor tests a
// guard; the rows it reads are constants, so the order of start-up does not matter.
const Decoder kDecoders[5] = {Builder(CPU_R5900).Take(), Builder(CPU_R3000).Take(), Builder(CPU_R4300).Take(),
                              Builder(CPU_R5900 | SET_VU0).Take(), Builder(CPU_R3000 | SET_GTE).Take()};

// The decoder of each row set, read as one table load; sets that no decoder has read the R4300i's.
constexpr auto kDecoderOf = [] {
    std::array<uint8_t, 32> t{};
    t.fill(2);
    t[CPU_R5900] = 0, t[CPU_R3000] = 1, t[CPU_R5900 | SET_VU0] = 3, t[CPU_R3000 | SET_GTE] = 4;
    return t;
}();

} // namespace

int FindRow(uint8_t set, uint32_t word) {
    const Decoder& d = kDecoders[kDecoderOf[set & 31]];
    const Node* n = d.nodes.data();
    for (;;) {
        uint32_t slot = d.slots[n->first + ((word & n->fieldMask) >> n->shift)];
        if (slot & kChild) {
            n = &d.nodes[slot & ~kChild];
            continue;
        }
        const Candidate* c = d.candidates.data() + (slot >> 8);
        for (const Candidate* end = c + (slot & 0xFF); c != end; ++c)
            if ((word & c->mask) == c->match) return c->row;
        return -1;
    }
}
