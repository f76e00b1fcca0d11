// Names, typed values and code lines of the cheat search.
#include "core/search/CheatScan.h"

#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/codes/Pnach.h"
#include "core/image/AtomicWriter.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace {
const char* const kTypeNames[kScanTypes] = {"u8", "u16", "u32", "s8", "s16", "s32", "f32", "bytes"};
const char* const kCmpNames[kScanCmps] = {
    "eq",        "ne",        "gt",        "lt",           "between",      "unknown", "changed",
    "unchanged", "increased", "decreased", "increased-by", "decreased-by", "eq-first"};

bool IsSigned(ScanType t) {
    return t == ScanType::S8 || t == ScanType::S16 || t == ScanType::S32;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool ParseHexBits(const std::string& s, uint64_t& v) {
    if (s.empty() || s.size() > 16) return false;
    v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = v << 4 | uint64_t(d);
    }
    return true;
}

std::optional<ScanValue> ParseBytes(const std::string& text, std::string& error) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t') t += c;
    ScanValue v;
    if (t.empty() || t.size() % 2 != 0) {
        error = "A byte pattern is pairs of hex digits or ??, such as 27 BD FF ??.";
        return std::nullopt;
    }
    for (size_t i = 0; i < t.size(); i += 2) {
        if (t[i] == '?' && t[i + 1] == '?') {
            v.bytes.push_back(0);
            v.mask.push_back(0);
            continue;
        }
        int hi = HexDigit(t[i]), lo = HexDigit(t[i + 1]);
        if (hi < 0 || lo < 0) {
            error = "Not a byte of the pattern: " + t.substr(i, 2);
            return std::nullopt;
        }
        v.bytes.push_back(uint8_t(hi << 4 | lo));
        v.mask.push_back(0xFF);
    }
    if (v.bytes.size() > 256) {
        error = "A byte pattern is at most 256 bytes.";
        return std::nullopt;
    }
    return v;
}
} // namespace

const char* ScanTypeName(ScanType t) {
    return kTypeNames[int(t) % kScanTypes];
}
const char* ScanCmpName(ScanCmp c) {
    return kCmpNames[int(c) % kScanCmps];
}

std::optional<ScanType> ParseScanType(const std::string& s) {
    for (int i = 0; i < kScanTypes; ++i)
        if (s == kTypeNames[i]) return ScanType(i);
    return std::nullopt;
}

std::optional<ScanCmp> ParseScanCmp(const std::string& s) {
    for (int i = 0; i < kScanCmps; ++i)
        if (s == kCmpNames[i]) return ScanCmp(i);
    return std::nullopt;
}

uint32_t ScanTypeWidth(ScanType t) {
    switch (t) {
    case ScanType::U8:
    case ScanType::S8:
        return 1;
    case ScanType::U16:
    case ScanType::S16:
        return 2;
    case ScanType::U32:
    case ScanType::S32:
    case ScanType::F32:
        return 4;
    case ScanType::Bytes:
        return 0;
    }
    return 0;
}

bool CmpNeedsValue(ScanCmp c) {
    return c == ScanCmp::Eq || c == ScanCmp::Ne || c == ScanCmp::Gt || c == ScanCmp::Lt ||
           c == ScanCmp::Between || c == ScanCmp::IncreasedBy || c == ScanCmp::DecreasedBy;
}


bool CmpFits(ScanType t, ScanCmp c, bool first) {
    if (t == ScanType::Bytes)
        return c == ScanCmp::Eq || c == ScanCmp::Ne ||
               (!first && (c == ScanCmp::Changed || c == ScanCmp::Unchanged || c == ScanCmp::EqFirst));
    if (first) return c <= ScanCmp::Unknown;
    return c != ScanCmp::Unknown;
}

std::optional<ScanValue> ParseScanValue(ScanType t, const std::string& text, std::string& error) {
    std::string s = Trim(text);
    if (t == ScanType::Bytes) return ParseBytes(s, error);
    const uint32_t bits = ScanTypeWidth(t) * 8;
    const uint64_t umax = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    ScanValue v;
    if (s.empty()) {
        error = "A value is needed.";
        return std::nullopt;
    }
    if (s.size() > 2 && s[0] == '0' && (s[1] | 0x20) == 'x') {
        if (!ParseHexBits(s.substr(2), v.bits) || v.bits > umax) {
            error = s + " is no " + std::to_string(bits) + "-bit hexadecimal value.";
            return std::nullopt;
        }
        if (t == ScanType::F32)
            v.number = std::bit_cast<float>(uint32_t(v.bits));
        else
            v.number = IsSigned(t) ? double(int64_t(v.bits << (64 - bits)) >> (64 - bits)) : double(v.bits);
        return v;
    }
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    if (t == ScanType::F32) {
        double d = 0;
        auto r = std::from_chars(b, e, d);
        if (r.ec != std::errc() || r.ptr != e) {
            error = s + " is no number.";
            return std::nullopt;
        }
        v.number = d;
        v.bits = std::bit_cast<uint32_t>(float(d));
        return v;
    }
    int64_t n = 0;
    auto r = std::from_chars(b, e, n);
    if (r.ec != std::errc() || r.ptr != e) {
        error = s + " is no whole number (hexadecimal takes 0x).";
        return std::nullopt;
    }
    const int64_t lo = IsSigned(t) ? -(int64_t(1) << (bits - 1)) : 0;
    const int64_t hi = IsSigned(t) ? (int64_t(1) << (bits - 1)) - 1 : int64_t(umax);
    if (n < lo || n > hi) {
        error = s + " is out of range for " + ScanTypeName(t) + " (" + std::to_string(lo) + " to " +
                std::to_string(hi) + ").";
        return std::nullopt;
    }
    v.number = double(n);
    v.bits = uint64_t(n) & umax;
    return v;
}

std::string FormatScanValue(ScanType t, const uint8_t* p, uint32_t width, bool bigEndian) {
    if (!p) return "-";
    if (t == ScanType::Bytes) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string s;
        for (uint32_t i = 0; i < width; ++i)
            s += kHex[p[i] >> 4], s += kHex[p[i] & 15];
        return s;
    }
    uint32_t w = ScanTypeWidth(t);
    uint32_t v = 0;
    for (uint32_t i = 0; i < w; ++i)
        v |= uint32_t(p[bigEndian ? w - 1 - i : i]) << (8 * i);
    char buf[64];
    switch (t) {
    case ScanType::S8:
        return std::to_string(int8_t(v));
    case ScanType::S16:
        return std::to_string(int16_t(v));
    case ScanType::S32:
        return std::to_string(int32_t(v));
    case ScanType::F32: {
        auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<float>(v));
        return std::string(buf, r.ptr);
    }
    default:
        return std::to_string(v);
    }
}

// ---- code lines ------------------------------------------------------------------------------

namespace {
void PutLine(AtomicWriter& out, uint32_t a, uint32_t v, int valueDigits) {
    char* p = out.Reserve(19);
    PutHex8(p, a);
    p[8] = ' ';
    char tmp[8];
    PutHex8(tmp, v);
    std::memcpy(p + 9, tmp + 8 - valueDigits, size_t(valueDigits));
    p[9 + valueDigits] = '\r', p[10 + valueDigits] = '\n';
    out.Advance(size_t(11 + valueDigits));
}

void PutPnachSized(AtomicWriter& out, uint32_t a, uint32_t v, const char* size) {
    char line[64];
    char ah[8], vh[8];
    PutHex8(ah, a);
    PutHex8(vh, v);
    int n = std::snprintf(line, sizeof line, "patch=1,EE,%.8s,%s,%.8s\r\n", ah, size, vh);
    out.Put(line, size_t(n));
}

// One write of 1, 2 or 4 bytes at an address aligned for it.
void PutWrite(AtomicWriter& out, uint32_t CodeFormat, uint32_t a, uint32_t v, uint32_t w) {
    if (w == 4 && CodeFormat == CODES_PNACH) return PutPnachLine(out, a, v);
    if (w == 4) {
        static const ImageState kNoImage; // the code formats read nothing of the image
        return PutExportLine(kNoImage, out, CodeFormat, a, v, a);
    }
    switch (CodeFormat) {
    case CODES_PNACH:
        return PutPnachSized(out, a, v, w == 1 ? "byte" : "short");
    case CODES_PS2:
        return PutLine(out, (a & 0x0FFFFFFF) | (w == 1 ? 0 : 0x10000000), v, 8);
    case CODES_PS1:
        return PutLine(out, (a & 0x00FFFFFF) | (w == 1 ? 0x30000000 : 0x80000000), v, 4);
    case CODES_N64:
        return PutLine(out, (a & 0x00FFFFFF) | (w == 1 ? 0x80000000 : 0x81000000), v, 4);
    default:
        return;
    }
}
} // namespace

std::string ScanCodesProblem(const ModeRecord& m) {
    if (m.FileType == FT_ELF)
        return "No codes from a search of ELF files: its addresses are file offsets, not RAM.";
    if (m.FileType == FT_N64ROM)
        return "No codes from a search of N64 ROMs: its addresses are ROM offsets, not RAM.";
    return "";
}

uint32_t ScanCodeWrites(uint32_t address, ScanType type, uint32_t width) {
    if (type == ScanType::Bytes || address % width != 0) return width;
    return 1;
}

void PutScanCodeLines(AtomicWriter& out, uint32_t CodeFormat, uint32_t address, const ScanValue& value,
                      ScanType type, uint32_t width, bool bigEndian) {
    if (type == ScanType::Bytes) {
        for (uint32_t i = 0; i < width && i < value.bytes.size(); ++i)
            PutWrite(out, CodeFormat, address + i, value.bytes[i], 1);
        return;
    }
    const uint32_t v = uint32_t(value.bits);
    if (address % width == 0) return PutWrite(out, CodeFormat, address, v, width);
    for (uint32_t i = 0; i < width; ++i) {
        uint32_t lane = bigEndian ? width - 1 - i : i;
        PutWrite(out, CodeFormat, address + i, (v >> (8 * lane)) & 0xFF, 1);
    }
}
