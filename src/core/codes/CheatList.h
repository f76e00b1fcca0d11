// Named cheats as the emulators keep them: PCSX2's pnach, raw PS2 lists with titles (Open PS2
// Loader's .cht), DuckStation's files (its current form, the older bracketed form and the libretro
// form) and the N64 databases (Project64's current and old forms, Mupen64Plus's). One record for
// every form; a file read and written again in its own form comes back byte for byte wherever
// nothing changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CheatConsole : uint8_t { Ps2, Ps1, N64 };

enum class CheatForm : uint8_t {
    Pnach,          // PCSX2: [Title], author=, description=, patch=
    Raw,            // "Title" then code lines
    DuckStation,    // [Group\Title], Key = Value lines, then the codes
    DuckStationOld, // #group= / #type= / #activation=, [*Title], codes
    Libretro,       // cheats = N, cheatN_desc / cheatN_code / cheatN_enable
    Pj64,           // [CRC1-CRC2-C:XX], Name=, $Title, Note=, codes, options
    Pj64Old,        // [CRC1-CRC2-C:XX], Name=, CheatN="Title",codes, CheatN_N=, CheatN_O=
    M64p,           // crc CRC1-CRC2-C:XX, gn NAME, " cn" title, "  cd" note, "  " codes
};

CheatConsole ConsoleOf(CheatForm form);
// "PCSX2 pnach", "DuckStation's libretro form", ...
const char* FormName(CheatForm form);
// The --to words: pnach raw duckstation libretro pj64 m64p (the two older forms have none: they
// are read, and written again only for a file read in them).
std::optional<CheatForm> FormFromWord(std::string_view word);
const char* ConsoleName(CheatConsole console);

// A value an option code asks the player for ("????" in the code).
struct CheatOption {
    uint32_t value = 0;
    std::string name;
    bool operator==(const CheatOption&) const = default;
};

struct CheatGame {
    std::string name;   // gametitle=, Name=, gn, or the raw list's first title
    std::string serial; // PS2 and PS1 ("SLUS-20946")
    std::optional<uint32_t> crc;                 // PS2: the ELF's CRC, as the pnach is named
    std::optional<uint32_t> crc1, crc2;          // N64: the two header CRCs
    uint8_t country = 0;                         // N64: the header's country code
    // Where it was read (empty for a game made since): the header lines, and the fields as read.
    std::string source, sourceKey;
    // The lines just before it that no record holds (comments, mostly), as read.
    std::vector<std::string> loose;
};

struct Cheat {
    std::string title; // with its folder or group: "Group\Title"
    std::string author, description;
    std::vector<std::string> codes; // the code lines as written
    std::vector<CheatOption> options;
    bool enabled = false;
    size_t game = 0; // index into CheatList::games
    std::string key; // Project64's old form: "Cheat17" as read
    // Lines of the cheat that the record has no field for, kept for its own form
    // ("Activation = Manual", "OnByDefault=1").
    std::vector<std::string> keep;
    std::string source, sourceKey; // as for CheatGame
    // Where it was read (0 and empty for a cheat made since): its first line and each code's line,
    // from 1, so that a code can be named by its place in the file.
    uint32_t line = 0;
    std::vector<uint32_t> codeLines;
    std::vector<std::string> loose; // as for CheatGame
};

struct CheatList {
    CheatForm form = CheatForm::Pnach;
    std::vector<CheatGame> games;
    std::vector<Cheat> cheats;
    std::string lineEnd = "\n";
    // The text read, as pieces: runs of lines the record does not hold (comments, headers), and the
    // places of the games and cheats read.
    struct Piece {
        enum Kind : uint8_t { Text, Game, Entry } kind;
        size_t index; // game or cheat
        std::string text;
    };
    std::vector<Piece> pieces;
    std::vector<std::string> loose; // after the last game or cheat, as for CheatGame
    CheatConsole console() const { return ConsoleOf(form); }
};

// Reads a cheat file. `path` (may be empty) names it: a pnach's file name carries its game
// (SERIAL_CRC.pnach), a DuckStation file's its serial. False with the reason when the text is in
// none of the forms (or is too large: kMaxCheatText).
inline constexpr size_t kMaxCheatText = 64u << 20;
bool ReadCheatList(std::string_view text, const std::string& path, CheatList& list, std::string& error);
std::optional<CheatForm> DetectCheatForm(std::string_view text);

// The list in `form` (same console). In the list's own form, pieces whose record did not change
// come out as they were read. In another, comment lines come out as the target's comments where it
// has them. `lost` gets one line per field the form cannot carry, naming the field, how many cheats
// (or games, or lines) have it and the forms ("author (2 cheats, first "Lives"): DuckStation's
// cheat file keeps it, the libretro form has no field for it").
std::string WriteCheatList(const CheatList& list, CheatForm form, std::vector<std::string>* lost = nullptr);

// The cheats of the game `id` names: a serial (any of '-', '_', '.' or none between its parts), a
// PS2 CRC (8 hex digits), N64 "CRC1-CRC2" or "CRC1-CRC2-C:XX", or the game's name. Empty id: all.
bool GameMatches(const CheatGame& game, std::string_view id);
// "SLUS-20946 CRC 1A2B3C4D", "CRC1-CRC2-C:45 Name", or the name.
std::string GameLabel(const CheatGame& game);

// The file name the emulator looks for: PCSX2 SERIAL_CRC.pnach, DuckStation SERIAL.cht; empty
// when the game lacks what the name needs.
std::string CheatFileName(const CheatGame& game, CheatForm form);

// The cheats `names` pick, in the order named, as Apply Codes picks a database cheat (FindCheat): a
// title (with its folder), TITLE#N for the Nth of that title (from 1), or its key (Project64's
// CheatN as read, else CheatN for the Nth cheat of its game from 0), among the cheats of the games
// `game` matches. False with FindCheat's reason for a name that picks none or several.
bool SelectCheats(const CheatList& list, const std::vector<std::string>& names, std::string_view game,
                  std::vector<size_t>& out, std::string& error);
