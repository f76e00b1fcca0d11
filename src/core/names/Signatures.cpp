// Signature files written and read back, every field of a line checked before it is kept.
#include "core/names/Signatures.h"

#include "text/TextKit.h"

#include <algorithm>

namespace {

bool Writable(std::string_view name) {
    if (name.empty() || name[0] == '#' || name[0] == '>' || name == "?") return false;
    for (char c : name)
        if (uint8_t(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

std::string_view NextField(std::string_view& line) {
    line = TrimBlanks(line);
    const size_t end = std::min(line.find_first_of(" \t"), line.size());
    std::string_view f = line.substr(0, end);
    line.remove_prefix(end);
    return f;
}

bool ParseHex64(std::string_view s, uint64_t& v) {
    if (s.size() != 16) return false;
    v = 0;
    for (char c : s) {
        const int d = HexDigitValue(c);
        if (d < 0) return false;
        v = v << 4 | uint64_t(d);
    }
    return true;
}

// "27BD...." into a masked word; the reason otherwise.
std::string ParseWord(std::string_view t, MaskedWord& w) {
    if (t.size() != 8) return Quoted(t) + " is not 4 bytes";
    uint64_t whole = 0;
    uint32_t kept = 0;
    for (int b = 0; b < 4; ++b) {
        const char hi = t[size_t(2 * b)], lo = t[size_t(2 * b + 1)];
        if (hi == '.' && lo == '.') {
            whole |= 1u << b;
            continue;
        }
        const int h = HexDigitValue(hi), l = HexDigitValue(lo);
        if (h < 0 || l < 0) return "bad hex " + Quoted(t.substr(size_t(2 * b), 2)) + " in " + Quoted(t);
        kept |= uint32_t(h << 4 | l) << (24 - 8 * b);
    }
    w = whole << 32 | kept;
    return {};
}

std::string ParseLine(std::string_view line, Signature& out) {
    const std::string_view name = NextField(line), length = NextField(line), hash = NextField(line);
    if (length.empty()) return "no length after " + Quoted(name);
    if (hash.empty()) return "no hash after the length";
    uint32_t bytes = 0;
    if (ParseHexToken(length, bytes) != HexResult::Ok) return "bad length " + Quoted(length);
    if (bytes > kMaxSignatureBytes)
        return "length " + std::string(length) + " is more than " + Hex8(kMaxSignatureBytes).substr(3);
    if (bytes == 0 || bytes % 4) return "length " + std::string(length) + " is no whole number of words";
    uint64_t h;
    if (!ParseHex64(hash, h)) return "bad hash " + Quoted(hash);
    for (char c : name)
        if (uint8_t(c) < 0x20 || c == 0x7F) return "bad name " + Quoted(name);
    out.name = std::string(name);
    out.words.clear();
    out.words.reserve(bytes / 4);
    std::string_view t = NextField(line);
    for (; !t.empty() && t != ">"; t = NextField(line)) {
        if (out.words.size() == bytes / 4) return "more words than its length " + std::string(length);
        MaskedWord w = 0;
        if (std::string why = ParseWord(t, w); !why.empty())
            return "word " + std::to_string(out.words.size() + 1) + " " + why;
        out.words.push_back(w);
    }
    if (out.words.size() != bytes / 4)
        return "length " + std::string(length) + " but " + std::to_string(out.words.size()) +
               (out.words.size() == 1 ? " word" : " words");
    if (FingerprintHash(out.words.data(), out.words.size()) != h) return "the hash does not match the words";
    out.calls.clear();
    if (t == ">") {
        for (t = NextField(line); !t.empty(); t = NextField(line)) {
            for (char c : t)
                if (uint8_t(c) < 0x20 || c == 0x7F) return "bad callee " + Quoted(t);
            out.calls.push_back(t == "?" ? std::string() : std::string(t));
        }
        const size_t jumps = size_t(std::count_if(out.words.begin(), out.words.end(), IsMaskedJump));
        if (out.calls.size() != jumps)
            return std::to_string(out.calls.size()) +
                   (out.calls.size() == 1 ? " callee for " : " callees for ") + std::to_string(jumps) +
                   (jumps == 1 ? " jump" : " jumps");
    }
    out.hash = h;
    return {};
}

} // namespace

std::vector<Signature> SignaturesOf(const Build& build, size_t* skipped) {
    const CodeSpans spans(build.code);
    std::vector<Signature> out;
    size_t left = 0;
    std::vector<BuildFunction> fns = NamedFunctions(build, spans);
    auto nameAt = [&](uint32_t a) -> std::string {
        auto it = std::lower_bound(fns.begin(), fns.end(), a,
                                   [](const BuildFunction& f, uint32_t x) { return f.address < x; });
        return it != fns.end() && it->address == a && Writable(it->name) ? it->name : std::string();
    };
    for (BuildFunction& f : fns) {
        if (!Writable(f.name) || 4 * f.masked.size() > kMaxSignatureBytes) {
            ++left;
            continue;
        }
        Signature s{f.name, f.masked, f.hash, {}};
        bool named = false;
        for (uint32_t i : f.facts.jumps) {
            s.calls.push_back(nameAt(JumpTarget(f.words[i], f.address + 4 * i)));
            named = named || !s.calls.back().empty();
        }
        if (!named) s.calls.clear();
        out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Signature& a, const Signature& b) { return a.name < b.name; });
    if (skipped) *skipped = left;
    return out;
}

void WriteSignatures(const std::vector<Signature>& signatures, std::string& out) {
    out += "# NAME LENGTH HASH WORDS [> CALLEES], \"..\" for a byte the linker fills\n";
    for (const Signature& s : signatures) {
        out += s.name;
        char b[24];
        const uint32_t bytes = uint32_t(4 * s.words.size());
        out += ' ';
        std::string len = Hex8(bytes);
        out.append(len, std::min(len.find_first_not_of('0'), len.size() - 1));
        out += ' ';
        PutHex8(b, uint32_t(s.hash >> 32));
        PutHex8(b + 8, uint32_t(s.hash));
        out.append(b, 16);
        for (MaskedWord w : s.words) {
            for (int k = 0; k < 4; ++k) {
                if ((w >> 32) & (1u << k)) {
                    b[2 * k] = b[2 * k + 1] = '.';
                } else {
                    PutHexByte(b + 2 * k, uint32_t(w) >> (24 - 8 * k));
                }
            }
            out += ' ';
            out.append(b, 8);
        }
        if (!s.calls.empty()) {
            out += " >";
            for (const std::string& c : s.calls)
                out.append(" ").append(c.empty() ? "?" : c);
        }
        out += '\n';
    }
}

bool ReadSignatures(std::string_view text, std::vector<Signature>& out, SymbolLineError& error) {
    std::vector<Signature> read;
    uint32_t number = 0;
    while (!text.empty()) {
        ++number;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = TrimBlanks(line);
        if (line.empty() || line[0] == '#') continue;
        Signature s;
        if (std::string why = ParseLine(line, s); !why.empty()) {
            error = {number, why};
            return false;
        }
        read.push_back(std::move(s));
    }
    out.insert(out.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}
