#include "app/HexEntry.h"

#include "core/Misc.h"

namespace hexentry {

char FilterTyped(char c, int limit) { return limit == 8 ? FilterHexChar(uint8_t(c)) : c; }

bool IsHexWindow(const std::string& text) { return isHex(text.substr(0, 8).c_str()) == 1; }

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
