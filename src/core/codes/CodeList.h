// Reading a cheat-code list (PS2 raw, pnach, PS1, N64) into plain writes and applying them to the
// image as edits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ImageState;

// One plain write: `size` bytes (1, 2 or 4) of `value` at the console address `address`. Byte and
// half lanes follow the console the code was written for: little-endian for PS2 and PS1 codes,
// big-endian for N64 codes.
struct CodeWrite {
    uint32_t line; // 1-based
    uint32_t address;
    uint32_t value;
    uint8_t size;
    bool bigEndian;
    bool operator==(const CodeWrite&) const = default;
};

// A line not applied, with its note ("line 12: code type D0 is a condition; not applied"), or a
// line applied otherwise than it reads (`lines` 0).
struct CodeNote {
    uint32_t line;
    std::string text;
    uint32_t lines = 1; // the lines not applied: a code with its parameter lines is one note
    // The line is no code the reader knows at all (not merely one it does not apply).
    bool unread = false;
};

// Where a line of the text read stands in the file it came from, when that is not the text's own
// numbering (a cheat database holds several codes on one line): `code` counts from 1 in its file
// line, 0 when the code is alone there. `option`: the code's value is one the emulator asks the
// player for, so it is a code for the codes around it but never written.
struct CodeOrigin {
    uint32_t fileLine, code;
    bool option = false;
};

struct CodeList {
    std::vector<CodeWrite> writes;
    std::vector<CodeNote> skipped;   // in line order
    std::vector<CodeOrigin> origins; // empty: lines are the file's own
    std::string Name(uint32_t line) const;                // "line 12", or "line 12 (code 2)"
    std::string Span(uint32_t first, uint32_t last) const; // Name, or "lines 12-14"
};

// Reads every line of `text`. `language` (the mode's processor code) decides how 8-digit codes
// with 4-digit values read: as PS1 codes for the R3000, as N64 codes for the R4300i; the other
// forms read the same in every mode but for the PS1 emulators' 32-bit write (90) in the R3000
// modes, and pnach lines, which are PS2 lines. Comments, blank lines and pnach header lines are
// skipped without a note. A code that takes parameter lines (a repeater, a copy, a pointer
// write) is skipped with them, in one note; a condition governs the code lines after it (the next
// one, a count of them, or the rest of the cheat, which a title or group line ends), and a
// write under it is skipped. Which lines a condition governs and how a write reads follow the
// engine that runs the list: in a pnach only `extended` lines count, the typed lines being
// written outside PCSX2's engine; an N64 8-bit write stores its value's low byte.
CodeList ReadCodeList(const char* text, size_t size, uint32_t language,
                      const std::vector<CodeOrigin>* origins = nullptr);

// The whole text of a code list file; false when it cannot be opened or read (or does not fit in
// memory), `text` then as it was.
bool ReadCodeFile(const std::string& path, std::string& text);

// A word of the image changed by applied writes: its row position (a virtual address in an ELF
// mode, else an image offset), the word before the first write and after the last.
struct WordChange {
    uint32_t position, before, after;
};

struct ApplyResult {
    std::vector<WordChange> changed; // by position, one entry per word
    std::vector<std::string> notes;  // the list's skipped lines and the writes that found no image
    uint32_t applied = 0;
    uint32_t skippedLines = 0;
    // "N writes applied, M lines skipped" after the notes, one per line ('\n' between them).
    std::string Report() const;
};

// Applies the writes in order to `img`, each address mapped as a typed address is,
// each changed word stored in the mode's byte order and marked, as committing its value would.
ApplyResult ApplyCodeList(ImageState& img, const CodeList& list);
