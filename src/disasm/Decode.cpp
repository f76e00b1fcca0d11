// The decoders' opcode lookup, built once from the instruction rows.
#include "disasm/Decode.h"

#include "isa/Rows.h"

#include <algorithm>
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
        Make(0, 0, 0);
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
    uint32_t Make(int depth, uint32_t op, uint32_t sub) {
        Split s = SplitFor(depth, op, sub);
        uint32_t id = uint32_t(d_.nodes.size());
        uint32_t first = uint32_t(d_.slots.size()), count = 1u << s.bits;
        d_.nodes.push_back({first, (count - 1) << s.shift, s.shift});
        d_.slots.resize(first + count);
        for (uint32_t v = 0; v < count; ++v) {
            uint32_t nop = depth == 0 ? v : op, nsub = depth == 1 ? v : sub;
            uint32_t slot;
            if (SplitFor(depth + 1, nop, nsub).bits) {
                slot = kChild | Make(depth + 1, nop, nsub);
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
// By processor (R5900, R3000, R4300i), then again with the whole of coprocessor 2; the R4300i has no
// such set and reads its own rows there too.
const Decoder kDecoders[6] = {Builder(CPU_R5900).Take(),           Builder(CPU_R3000).Take(),
                              Builder(CPU_R4300).Take(),           Builder(CPU_R5900 | SET_VU0).Take(),
                              Builder(CPU_R3000 | SET_GTE).Take(), Builder(CPU_R4300).Take()};

} // namespace

int FindRow(uint8_t cpu, uint32_t word, bool fullCop2) {
    static_assert(CPU_R5900 >> 1 == 0 && CPU_R3000 >> 1 == 1 && CPU_R4300 >> 1 == 2);
    return FindRowIn(cpu >> 1, fullCop2, word);
}

int FindRowIn(int decoder, bool fullCop2, uint32_t word) {
    const Decoder& d = kDecoders[decoder + 3 * fullCop2];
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
