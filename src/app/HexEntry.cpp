// What the hexadecimal boxes take when typed into or pasted into.
#include "app/HexEntry.h"
#include "text/TextKit.h"

namespace hexentry {

char FilterTyped(char c, int limit) {
    if (limit != 8) return c;
    const int v = HexDigitValue(c);
    return v < 0 ? 0 : kHexDigits[v];
}

bool IsHexText(std::string_view text) {
    uint32_t v;
    return !text.empty() && HexRun(text, v, text.size()) == text.size();
}

bool IsHexWindow(const std::string& text) {
    return IsHexText(std::string_view(text).substr(0, 8));
}

unsigned GetHexWindow(const std::string& text) {
    if (!IsHexWindow(text)) return 0;
    return unsigned(std::stoul(text.substr(0, 8), nullptr, 16));
}

std::string AfterPaste(const std::string& before, const std::string& pasted, int limit, bool hexCell) {
    std::string old = before.substr(0, 19);
    std::string now = pasted.substr(0, 19);
    if (!hexCell) return pasted;
    if (!IsHexWindow(now)) return old;
    if (int(now.size()) > limit) return old;
    return now;
}

} // namespace hexentry
