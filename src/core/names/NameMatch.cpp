// Carrying names: the candidates of this build indexed by the masked words they start with, exact
// matches checked word by word, then calls settling what the fingerprints leave open.
#include "core/names/NameMatch.h"

#include "core/names/Signatures.h"
#include "core/names/SymbolFunctions.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

constexpr uint32_t kJrRa = 0x03E00008;
constexpr size_t kKeyWords = 8; // candidates are indexed by the hashes of their first 1 to 8 words
// A fingerprint matching more functions than this (an empty stub a game has hundreds of) is
// ambiguous without more ado: looking each one over would cost the square of their number.
constexpr size_t kMaxMatches = 256;

bool EndsFlow(uint32_t w) {
    return w == kJrRa || (w >> 26) == 2 || (w & 0xFFFF0000) == 0x10000000; // JR RA, J, B
}

// The functions of `to` a fingerprint may name, by address.
class Candidates {
  public:
    Candidates(const Build& to, const CodeSpans& spans) : spans_(spans) {
        std::vector<std::pair<uint32_t, uint8_t>> found; // address, tier
        for (const FoundFunction& f : FindFunctions(to.code, nullptr))
            found.push_back({f.address, 1});
        if (to.names)
            for (const Symbol& s : to.names->symbols())
                if (s.kind != SymbolKind::Data && s.address % 4 == 0 && spans.SpanOf(s.address) >= 0)
                    found.push_back({s.address, uint8_t(s.kind == SymbolKind::Function ? 1 : 2)});
        // Code after a return or an unconditional jump, padding skipped: functions that nothing calls
        // by JAL and that keep no stack frame (those reached through a table of pointers).
        for (const CodeSpans::Span& s : spans.spans()) {
            auto after = [&](uint32_t a) {
                for (int pad = 0; a < s.last && pad < 64; a += 4, ++pad)
                    if (spans.Word(s, a) != 0) {
                        found.push_back({a, 2});
                        return;
                    }
            };
            after(s.first);
            for (uint32_t a = s.first; a + 8 < s.last; a += 4)
                if (EndsFlow(spans.Word(s, a))) after(a + 8);
        }
        std::sort(found.begin(), found.end());
        for (size_t i = 0; i < found.size(); ++i)
            if (i == 0 || found[i].first != found[i - 1].first) {
                address_.push_back(found[i].first);
                tier_.push_back(found[i].second);
            }

        std::vector<uint32_t> words;
        FunctionFacts facts;
        keys_.reserve(address_.size() * kKeyWords);
        for (uint32_t c = 0; c < address_.size(); ++c) {
            const size_t n = spans.Read(address_[c], kKeyWords, words);
            StudyFunction(words.data(), n, address_[c], facts, false);
            uint64_t h = kFingerprintSeed;
            for (size_t k = 0; k < n; ++k) {
                h = HashMaskedWord(h, MaskWord(words[k], facts.mask[k]));
                keys_.push_back({h, uint32_t(k + 1), c});
            }
        }
        std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
            return a.len != b.len ? a.len < b.len : a.hash != b.hash ? a.hash < b.hash : a.cand < b.cand;
        });
    }

    uint32_t address(uint32_t c) const { return address_[c]; }

    // The candidates whose first n words mask as `masked`: those of the best tier that has any.
    std::vector<uint32_t> Match(const MaskedWord* masked, size_t n) {
        std::vector<uint32_t> out;
        if (n == 0) return out;
        const uint32_t len = uint32_t(std::min(n, kKeyWords));
        const Key probe{FingerprintHash(masked, len), len, 0};
        auto lo = std::lower_bound(keys_.begin(), keys_.end(), probe, [](const Key& a, const Key& b) {
            return a.len != b.len ? a.len < b.len : a.hash < b.hash;
        });
        std::vector<uint32_t> second; // functions only after a return: counted when no first one matches
        for (auto it = lo; it != keys_.end() && it->len == len && it->hash == probe.hash; ++it) {
            const uint32_t c = it->cand;
            std::vector<uint32_t>& into = tier_[c] == 1 ? out : second;
            if (into.size() > kMaxMatches || (&into == &second && !out.empty())) continue;
            if (spans_.Read(address_[c], n, words_) != n) continue;
            StudyFunction(words_.data(), n, address_[c], facts_);
            size_t k = 0;
            while (k < n && MaskWord(words_[k], facts_.mask[k]) == masked[k])
                ++k;
            if (k == n) into.push_back(c);
        }
        return out.empty() ? second : out;
    }

  private:
    struct Key {
        uint64_t hash;
        uint32_t len, cand;
    };
    const CodeSpans& spans_;
    std::vector<uint32_t> address_;
    std::vector<uint8_t> tier_;
    std::vector<Key> keys_;
    std::vector<uint32_t> words_;
    FunctionFacts facts_;
};

// What a fingerprint is matched by: its masked words and the functions its J/JAL words call, by
// name and, where they have one, by their own fingerprint's number.
struct Pattern {
    std::string_view name;
    const MaskedWord* masked;
    size_t n;
    struct Call {
        uint32_t index;              // the J or JAL word
        std::optional<size_t> other; // the callee's pattern
        std::string_view callee;     // its name; empty when it has none
    };
    std::vector<Call> calls;
};

// Which function each pattern names: its one match, or among several the one the calls decide.
struct Resolver {
    const std::vector<Pattern>& patterns;
    std::vector<std::vector<uint32_t>> matches; // candidate addresses
    std::vector<std::optional<uint32_t>> assigned;
    std::unordered_map<uint32_t, size_t> owner; // address here -> the pattern it names

    Resolver(const std::vector<Pattern>& p, Candidates& cands)
        : patterns(p), matches(p.size()), assigned(p.size()) {
        for (size_t f = 0; f < p.size(); ++f)
            for (uint32_t c : cands.Match(p[f].masked, p[f].n))
                matches[f].push_back(cands.address(c));
    }

    void Assign(size_t f, uint32_t address) {
        assigned[f] = address;
        owner[address] = f;
    }

    void Run(const CodeSpans& ts, const SymbolTable* known) {
        // Unique matches first; two patterns claiming one function get it neither.
        std::unordered_map<uint32_t, std::vector<size_t>> claims;
        for (size_t f = 0; f < matches.size(); ++f)
            if (matches[f].size() == 1) claims[matches[f][0]].push_back(f);
        for (const auto& [address, who] : claims)
            if (who.size() == 1) Assign(who[0], address);

        std::vector<std::vector<std::pair<size_t, uint32_t>>> callers(patterns.size()); // caller, word
        for (size_t f = 0; f < patterns.size(); ++f)
            for (const Pattern::Call& k : patterns[f].calls)
                if (k.other && *k.other != f) callers[*k.other].push_back({f, k.index});
        auto targetHere = [&](uint32_t function, uint32_t index) {
            const uint32_t pc = function + 4 * index;
            const int s = ts.SpanOf(pc);
            return JumpTarget(s < 0 ? 0 : ts.Word(ts.spans()[size_t(s)], pc), pc);
        };
        // Where a callee is here already: matched, or named so in this build.
        auto calleeHere = [&](const Pattern::Call& k) -> std::optional<uint32_t> {
            if (k.other && assigned[*k.other]) return assigned[*k.other];
            if (known && !k.callee.empty()) return known->Find(k.callee);
            return std::nullopt;
        };
        for (bool progress = true; progress;) {
            progress = false;
            for (size_t f = 0; f < patterns.size(); ++f) {
                if (assigned[f] || matches[f].empty() || matches[f].size() > kMaxMatches) continue;
                std::optional<uint32_t> pick;
                size_t consistent = 0;
                for (uint32_t c : matches[f]) {
                    if (owner.count(c)) continue;
                    bool ok = true, evidence = false;
                    for (const Pattern::Call& k : patterns[f].calls) {
                        if (k.other == f) continue;
                        const uint32_t t = targetHere(c, k.index);
                        if (std::optional<uint32_t> e = calleeHere(k)) {
                            if (*e == t)
                                evidence = true;
                            else
                                ok = false;
                        } else if (auto o = owner.find(t); o != owner.end() && o->second != k.other) {
                            ok = false;
                        }
                    }
                    for (const auto& [caller, index] : callers[f]) {
                        if (!assigned[caller]) continue;
                        if (targetHere(*assigned[caller], index) == c)
                            evidence = true;
                        else
                            ok = false;
                    }
                    if (!ok) continue;
                    ++consistent;
                    if (evidence) pick = c;
                }
                if (consistent == 1 && pick) {
                    Assign(f, *pick);
                    progress = true;
                }
            }
        }
    }

    void Report(CarryReport& r) const {
        for (size_t f = 0; f < matches.size(); ++f) {
            if (assigned[f]) {
                ++r.named;
                r.names.push_back({std::string(patterns[f].name), *assigned[f], uint32_t(4 * patterns[f].n),
                                   SymbolKind::Function, DataType::None});
            } else if (matches[f].empty()) {
                ++r.unmatched;
            } else {
                ++r.ambiguous;
            }
        }
    }
};

// The data names of `from` that the matched functions' address builds carry.
void CarryData(const Build& from, const CodeSpans& fs, const Build& to, const CodeSpans& ts,
               const std::vector<BuildFunction>& fns, const Resolver& res, CarryReport& r) {
    if (!from.names) return;
    const SymbolTable& names = *from.names;
    const std::optional<uint32_t> gpFrom = GpOfBuild(from, fs), gpTo = GpOfBuild(to, ts);
    std::vector<uint32_t> starts;
    for (const BuildFunction& f : fns)
        starts.push_back(f.address); // by address, as NamedFunctions gives them
    struct Proposal {
        const Symbol* symbol;
        uint32_t address;
        bool agreed;
    };
    std::map<std::string_view, Proposal> proposals;
    auto propose = [&](uint32_t there, uint32_t here) {
        const Symbol* name = nullptr;
        uint32_t offset = 0;
        const std::vector<Symbol>& all = names.symbols();
        // Of the names there, a data name with a size before one without, before a bare label.
        auto worth = [](const Symbol& s) { return (s.kind == SymbolKind::Data ? 2 : 0) + (s.size ? 1 : 0); };
        if (const Symbol* s = names.At(there))
            for (; s < all.data() + all.size() && s->address == there; ++s)
                if (s->kind != SymbolKind::Function && s->origin != SymbolOrigin::Found &&
                    (!name || worth(*s) > worth(*name)))
                    name = s;
        if (!name)
            if (const Symbol* in = names.Containing(there); in && in->kind == SymbolKind::Data)
                name = in, offset = there - in->address;
        if (!name || std::binary_search(starts.begin(), starts.end(), name->address)) return;
        auto [it, fresh] = proposals.try_emplace(name->name, Proposal{name, here - offset, true});
        if (!fresh && it->second.address != here - offset) it->second.agreed = false;
    };
    std::vector<uint32_t> words;
    for (size_t f = 0; f < fns.size(); ++f) {
        if (!res.assigned[f]) continue;
        const BuildFunction& fn = fns[f];
        if (ts.Read(*res.assigned[f], fn.words.size(), words) != fn.words.size()) continue;
        for (const FunctionFacts::Pair& p : fn.facts.pairs)
            propose(BuiltAddress(fn.words[p.hi], fn.words[p.lo]), BuiltAddress(words[p.hi], words[p.lo]));
        if (gpFrom && gpTo)
            for (uint32_t i : fn.facts.gpUses) {
                const auto offset = [](uint32_t w) { return uint32_t(int32_t(int16_t(w & 0xFFFF))); };
                propose(*gpFrom + offset(fn.words[i]), *gpTo + offset(words[i]));
            }
    }
    std::vector<CarriedName> data;
    for (const auto& [name, p] : proposals)
        if (p.agreed)
            data.push_back({std::string(name), p.address, p.symbol->size, p.symbol->kind, p.symbol->type});
    std::sort(data.begin(), data.end(), [](const CarriedName& a, const CarriedName& b) {
        return a.address != b.address ? a.address < b.address : a.name < b.name;
    });
    r.dataNames = data.size();
    r.names.insert(r.names.end(), data.begin(), data.end());
}

} // namespace

std::string CarryCounts(const CarryReport& r) {
    return std::to_string(r.named) + " named, " + std::to_string(r.ambiguous) + " ambiguous, " +
           std::to_string(r.unmatched) + " unmatched, " + std::to_string(r.dataNames) + " data names";
}

void AddCounts(CarryReport& into, const CarryReport& more) {
    into.named += more.named;
    into.ambiguous += more.ambiguous;
    into.unmatched += more.unmatched;
    into.dataNames += more.dataNames;
    into.names.insert(into.names.end(), more.names.begin(), more.names.end());
}

CarryReport CarryNames(const Build& from, const Build& to) {
    CarryReport r;
    const CodeSpans fs(from.code), ts(to.code);
    const std::vector<BuildFunction> fns = NamedFunctions(from, fs);
    Candidates cands(to, ts);
    auto functionAt = [&](uint32_t a) -> std::optional<size_t> {
        auto it = std::lower_bound(fns.begin(), fns.end(), a,
                                   [](const BuildFunction& f, uint32_t x) { return f.address < x; });
        if (it == fns.end() || it->address != a) return std::nullopt;
        return size_t(it - fns.begin());
    };
    std::vector<Pattern> patterns(fns.size());
    for (size_t f = 0; f < fns.size(); ++f) {
        Pattern& p = patterns[f];
        p.name = fns[f].name, p.masked = fns[f].masked.data(), p.n = fns[f].masked.size();
        for (uint32_t i : fns[f].facts.jumps)
            if (std::optional<size_t> g = functionAt(JumpTarget(fns[f].words[i], fns[f].address + 4 * i)))
                p.calls.push_back({i, g, fns[*g].name});
    }
    Resolver res(patterns, cands);
    res.Run(ts, to.names);
    res.Report(r);
    CarryData(from, fs, to, ts, fns, res, r);
    return r;
}

CarryReport CarrySignatures(const std::vector<Signature>& signatures, const Build& to) {
    CarryReport r;
    const CodeSpans ts(to.code);
    Candidates cands(to, ts);
    // One pattern a name: a name given twice counts once, with its first fingerprint.
    std::vector<Pattern> patterns;
    std::vector<const Signature*> of;
    std::unordered_map<std::string_view, size_t> byName;
    for (const Signature& s : signatures)
        if (byName.try_emplace(s.name, patterns.size()).second) {
            patterns.push_back({s.name, s.words.data(), s.words.size(), {}});
            of.push_back(&s);
        }
    for (size_t f = 0; f < patterns.size(); ++f) {
        const Signature& s = *of[f];
        for (size_t k = 0, j = 0; k < s.words.size() && j < s.calls.size(); ++k) {
            if (!IsMaskedJump(s.words[k])) continue;
            const std::string& callee = s.calls[j++];
            std::optional<size_t> other;
            if (auto it = byName.find(callee); !callee.empty() && it != byName.end()) other = it->second;
            patterns[f].calls.push_back({uint32_t(k), other, callee});
        }
    }
    Resolver res(patterns, cands);
    res.Run(ts, to.names);
    res.Report(r);
    return r;
}

size_t AddCarriedNames(SymbolTable& table, const std::vector<CarriedName>& names) {
    std::vector<const CarriedName*> keep;
    std::unordered_map<std::string_view, bool> taken;
    const std::vector<Symbol>& all = table.symbols();
    for (const CarriedName& n : names) {
        if (table.FindSymbol(n.name) || !taken.try_emplace(n.name, true).second) continue;
        bool named = false;
        if (const Symbol* s = table.At(n.address))
            for (; s < all.data() + all.size() && s->address == n.address; ++s)
                named = named || s->origin != SymbolOrigin::Found;
        if (!named) keep.push_back(&n);
    }
    for (const CarriedName* n : keep) {
        Symbol s;
        s.address = n->address, s.rank = 2, s.name = n->name, s.size = n->size;
        s.kind = n->kind, s.type = n->type, s.origin = SymbolOrigin::Carried;
        table.Add(s);
    }
    table.Finish();
    return keep.size();
}
