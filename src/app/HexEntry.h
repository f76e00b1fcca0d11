// Typing and pasting rules of the hexadecimal entry boxes, toolkit-free.
#pragma once
#include <string>
#include <string_view>

namespace hexentry {

// The character to insert for a typed one in a box whose text limit is `limit`: in 8-character
// boxes only hex digits survive (lower case raised); 0 drops the character.
char FilterTyped(char c, int limit);

// After a paste produced `pasted` from `before`: the text the box keeps.
std::string AfterPaste(const std::string& before, const std::string& pasted, int limit, bool hexCell);

// Every character a hex digit, and at least one.
bool IsHexText(std::string_view text);
// isHexWindow / GetHexWindow: the first 8 characters as a hex number, or 0 when they are not.
bool IsHexWindow(const std::string& text);
unsigned GetHexWindow(const std::string& text);

} // namespace hexentry
