// The text kit every layer writes and reads with: hexadecimal digits in and out, trimming and
// quoting for messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Upper-case hexadecimal digit pairs for every byte value, built at compile time.
struct HexPairTable {
    char t[512]{};
    constexpr HexPairTable() {
        for (int i = 0; i < 256; ++i) {
            t[2 * i] = kHexDigits[i >> 4];
            t[2 * i + 1] = kHexDigits[i & 15];
        }
    }
};
inline constexpr HexPairTable kHexPairs{};

// The value of each character as a hex digit (either case), -1 for any other.
struct HexValueTable {
    int8_t v[256]{};
    constexpr HexValueTable() {
        for (int c = 0; c < 256; ++c)
            v[c] = int8_t(c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1);
    }
};
inline constexpr HexValueTable kHexValues{};

inline int HexDigitValue(char c) {
    return kHexValues.v[uint8_t(c)];
}

inline void PutHexByte(char* p, uint32_t b) {
    p[0] = kHexPairs.t[2 * (b & 0xFF)];
    p[1] = kHexPairs.t[2 * (b & 0xFF) + 1];
}
// Zero-padded upper-case hexadecimal into p: 8 or 4 characters, no terminator.
inline void PutHex8(char* p, uint32_t v) {
    PutHexByte(p, v >> 24);
    PutHexByte(p + 2, (v >> 16) & 0xFF);
    PutHexByte(p + 4, (v >> 8) & 0xFF);
    PutHexByte(p + 6, v & 0xFF);
}
inline void PutHex4(char* p, uint32_t v) {
    PutHexByte(p, (v >> 8) & 0xFF);
    PutHexByte(p + 2, v & 0xFF);
}
// "%08X".
inline std::string Hex8(uint32_t v) {
    std::string s(8, '0');
    PutHex8(s.data(), v);
    return s;
}

// The leading run of hex digits of s, at most `limit` of them looked at; its value (the last 8
// digits) in v.
inline size_t HexRun(std::string_view s, uint32_t& v, size_t limit = 9) {
    v = 0;
    size_t n = 0;
    for (int d; n < s.size() && n < limit && (d = HexDigitValue(s[n])) >= 0; ++n)
        v = v << 4 | uint32_t(d);
    return n;
}

enum class HexResult { Ok, NotHex, TooLong };

// The whole of s as 1 to 8 hex digits with an optional 0x before them. TooLong for more digits;
// v is set only for Ok.
inline HexResult ParseHexToken(std::string_view s, uint32_t& v) {
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    if (s.empty()) return HexResult::NotHex;
    uint32_t r = 0;
    const size_t n = HexRun(s, r, s.size());
    if (n < s.size()) return HexResult::NotHex;
    if (n > 8) return HexResult::TooLong;
    v = r;
    return HexResult::Ok;
}

// s without its leading and trailing characters that are in `blanks`.
inline std::string_view TrimChars(std::string_view s, std::string_view blanks) {
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return s.substr(s.size()); // empty, still pointing into s
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The blanks between the fields of a line in the text formats read here.
inline bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view TrimBlanks(std::string_view s) {
    return TrimChars(s, " \t");
}

// s in double quotes for a message: control characters as '?' and cut after 40 characters, so
// a message about binary junk stays readable and short.
inline std::string Quoted(std::string_view s) {
    std::string q = "\"";
    for (char c : s.substr(0, 40))
        q += (uint8_t(c) < 0x20 || c == 0x7F) ? '?' : c;
    if (s.size() > 40) q += "...";
    return q + "\"";
}
