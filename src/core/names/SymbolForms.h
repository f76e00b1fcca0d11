// The forms symbol files come in, read (ReadSymbolText in core/Symbols.h) and written:
//   text     80123450 PlayerUpdate
//   linker   osTvType = 0x80000300;
//   splat    osInitialize = 0x801378C0; // type:func size:0x40 (rom:, segment: ignored; ignore:true skips)
//   pcsx2    00100000 label / 00120000 function,100 / 00130000 .byt:100 (sizes hex)
//   armips   80000010 main / 80000000 .dbl:0010
//   armips2  the same with function sizes: 8000002C Subroutine,0000001C
//   ghidra   name 0x1234abcd f / name ram:1234abcd l (f function, l label)
//   pj64     80123450,code,PlayerUpdate / 80123450,u32,lives,description
// A data directive (.byt, .wrd, .dbl, .asc with a size) sizes the name of its address in the
// same file.
#pragma once
#include "core/image/Symbols.h"

#include <string>
#include <string_view>
#include <vector>

// "text", "linker", "splat", "pcsx2", "armips", "armips2", "ghidra", "pj64" ("auto" for reading).
bool ParseSymbolFormat(std::string_view name, SymbolFormat& format);
const char* SymbolFormatName(SymbolFormat format);

// Appends the names to `out` in `format`, one a line with LF ends, in the order given. Names
// with a blank or a control character, which no form reads back whole, are left out; their
// count is returned.
size_t WriteSymbols(const std::vector<Symbol>& names, SymbolFormat format, std::string& out);

// Symbol file text, one name a line, in any of the forms (see SymbolForms.h); lines starting with
// `#`, `;`, `//` or `/*` are comments. Bad lines are reported and skipped. Calls Finish().
SymbolFileReport ReadSymbolText(std::string_view text, SymbolTable& table,
                                SymbolFormat format = SymbolFormat::Auto,
                                SymbolOrigin origin = SymbolOrigin::File);
// The same from a file; false with "Unable to open file (LoadSymbols,1)." in `error` when it
// cannot be read (nothing added then).
bool LoadSymbolFile(const std::string& path, SymbolTable& table, SymbolFileReport& report, std::string& error,
                    SymbolFormat format = SymbolFormat::Auto, SymbolOrigin origin = SymbolOrigin::File);

struct ImageState;
// Adds a symbol file to the image's names; false with the message in `error` when it cannot be read.
bool AddSymbolFile(ImageState& img, const std::string& path, SymbolFileReport& report, std::string& error,
                   SymbolFormat format = SymbolFormat::Auto);
