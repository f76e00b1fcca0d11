// Open offers a built-in mode that can read the file when the mode in force cannot.
#include "app/Process.h"
#include "app/OpenMode.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"

#include "core/files/ImageFiles.h"
#include "core/files/ModeGuess.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"

#include <filesystem>

static const char* OfferQuestion(uint32_t cmd) {
    switch (cmd) {
    case MNU_PS2_ELF:
        return "This looks like an ELF file. Open it in PS2 ELF mode?";
    case MNU_N64_ROM:
        return "This looks like an N64 ROM. Open it in N64 ROM mode?";
    case MNU_PS2_RAM:
        return "This looks like a PS2 RAM dump (32 MiB). Open it in PS2 RAM mode?";
    case MNU_PS1_RAM:
        return "This looks like a PS1 RAM dump (2 MiB). Open it in PS1 RAM mode?";
    case MNU_N64_RAM_LE:
        return "This looks like an N64 RAM dump whose words read little-endian. Open it in N64 RAM - "
               "Little Endian mode?";
    case MNU_N64_RAM_BE:
        return "This looks like an N64 RAM dump whose words read big-endian. Open it in N64 RAM - Big "
               "Endian mode?";
    case MNU_P2S:
        return "This looks like a PCSX2 save state. Open it in PCSX2 State mode?";
    case MNU_DUCKSTATION:
        return "This looks like a DuckStation save state. Open it in DuckStation State mode?";
    case MNU_PJ64:
        return "This looks like a Project64 save state. Open it in Project64 State mode?";
    case MNU_M64P:
        return "This looks like a Mupen64Plus save state. Open it in Mupen64Plus State mode?";
    default:
        return "";
    }
}

ModeOffer OfferedMode(Editor& ed, const std::string& path) {
    if (uint32_t kind = StateKindToOffer(ed.Image.mode(), path)) {
        const uint32_t cmd = 0x300 | StateModeId(kind);
        return {cmd, OfferQuestion(cmd)};
    }
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return {}; // the open itself says why
    uint8_t head[kGuessHeadBytes] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    const uint32_t cmd = GuessBuiltinMode(ed.Image.mode().FileType, head, n, ec ? 0 : size);
    if (cmd == 0) return {};
    return {cmd, OfferQuestion(cmd)};
}
