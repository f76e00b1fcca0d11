// The N64 emulators' cheat databases as Apply Codes reads them: Project64's file ("[CRC1-CRC2-C:XX]",
// "Name=", "$Title", code lines), its old database ("CheatN="Title",CODE,CODE") and Mupen64Plus's
// ("crc CRC1-CRC2-C:XX", "gn", " cn", code lines), each cheat with the codes it applies.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codes/CodeList.h"

struct ImageState;
struct CheatList;

struct CheatEntry {
    std::string game;       // the game's name, or its header when it has none
    uint32_t crc1 = 0, crc2 = 0;
    std::string title;      // with its folder
    std::string key;        // "Cheat17"; one game may hold two cheats of one title
    uint32_t line = 0;      // of the cheat's first line, from 1
    std::vector<std::string> codes;
    std::vector<uint32_t> codeLines; // each code's file line; empty: all on `line`
};

// True when `text` is an N64 cheat database in one of the forms; only then is it read as one.
bool LooksLikeCheatDatabase(std::string_view text);

std::vector<CheatEntry> ReadCheatDatabase(std::string_view text);

// One entry for each cheat of `list`, in order. Its key is Project64's CheatN as read, else CheatN
// for the Nth cheat of its game from 0, as Project64 numbers them.
std::vector<CheatEntry> CheatEntries(const CheatList& list);

// The cheats for the image: in the N64 ROM mode those of the game whose CRCs the ROM's header
// holds, elsewhere all of them (a RAM image carries no CRC).
std::vector<const CheatEntry*> CheatsForImage(const std::vector<CheatEntry>& all, const ImageState& img);

// A cheat's codes as a code list, each named by its file line and, where the line holds several,
// its place in it ("line 12 (code 2)"); a code whose value is an option the emulator asks for
// ("00??") counts as a code for the codes around it and is not written.
CodeList ReadCheatCodes(const CheatEntry& cheat, uint32_t language);

// The name that picks each cheat of `cheats` (see FindCheat): its title, "TITLE#N" for the Nth of a
// title that several share, or its key where that form is another cheat's title.
std::vector<std::string> CheatLabels(const std::vector<const CheatEntry*>& cheats);

// The cheat `name` picks among `cheats`: a title, "TITLE#N" for the Nth with that title, or a key
// ("Cheat17"). nullptr when it picks none or several, `why` then saying so (naming the games and
// listing the entries it could mean, one a line).
const CheatEntry* FindCheat(const std::vector<const CheatEntry*>& cheats, std::string_view name, std::string& why);

// Each cheat's label and, when the cheats come from several games, " (GAME)": one line per cheat.
std::string CheatListText(const std::vector<const CheatEntry*>& cheats);
