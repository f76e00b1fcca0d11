// Names of addresses: the sorted symbol table, its two readers (ELF .symtab, text files) and
// address expressions (a name or number plus or minus hex terms).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One name. At one address several names may exist; `rank` orders them for display (lower
// first: global code and data before locals, locals before untyped labels). `name` stays valid
// until the table is next changed.
struct Symbol {
    uint32_t address = 0;
    uint32_t rank = 0;
    std::string_view name;
};

// Names sorted by address for the list's per-row lookups, with a case-insensitive name index
// for typed names. Add any number of names, then Finish() before looking up (an Add empties
// the lookups until then).
class SymbolTable {
  public:
    void Add(uint32_t address, std::string_view name, uint32_t rank = 0);
    void Reserve(size_t names, size_t nameBytes); // room for a reader that knows its sizes
    // Sorts, drops exact repeats (same address and name), builds the name index.
    void Finish();
    void Clear();
    bool empty() const { return entries_.empty(); }
    size_t size() const { return syms_.size(); }                 // after Finish()
    const std::vector<Symbol>& symbols() const { return syms_; } // by address, best rank first

    // The display name of exactly `address`; nullptr when none.
    const Symbol* At(uint32_t address) const;
    // The nearest name at or below `address` (for "name+offset"); nullptr when none is.
    const Symbol* Nearest(uint32_t address) const;
    // Case-insensitive exact name; with several symbols of the name, the best rank, then the
    // one added first.
    std::optional<uint32_t> Find(std::string_view name) const;

  private:
    struct Entry {
        uint32_t address, rank, offset, length; // the name's bytes in pool_ and folded_
        uint32_t hash;                          // of the folded name
    };
    struct Slot {
        uint32_t hash, entry; // entry index + 1; 0 when empty
    };
    std::string pool_, folded_;  // names as added, and in lower case for the name index
    std::vector<Entry> entries_; // in the order added
    std::vector<Symbol> syms_;
    std::vector<Slot> slots_; // open-addressing hash of the folded names
    bool finished_ = true;
};

// Reads the symbol tables (section type 2) of an ELF32 file held in memory, with the string
// table each one links to: functions, objects and untyped names with a non-zero value, of any
// binding; section, file and undefined symbols, and names holding control characters, are
// skipped. Damaged headers, tables or names skip what they spoil. Returns the number of names added (call
// Finish() afterwards).
size_t ReadELFSymbols(const uint8_t* file, size_t size, SymbolTable& table);

// A refused line of a symbol file.
struct SymbolLineError {
    uint32_t line = 0; // from 1
    std::string reason;
    std::string Describe() const; // "line 12: bad address "80G0""
};

struct SymbolFileReport {
    size_t loaded = 0;                   // names added
    size_t badLines = 0;                 // every refused line
    std::vector<SymbolLineError> errors; // the first kMaxReportedErrors of them
};
constexpr size_t kMaxReportedErrors = 100;

// Symbol file text, one name a line: `ADDRESS NAME` or `NAME = 0xADDRESS;`, a trailing comment
// allowed; lines starting with `#`, `;` or `//` are comments. Bad lines are reported and skipped.
SymbolFileReport ReadSymbolText(std::string_view text, SymbolTable& table);
// The same from a file; false with "Unable to open file (LoadSymbols,1)." in `error` when it
// cannot be read (nothing added then).
bool LoadSymbolFile(const std::string& path, SymbolTable& table, SymbolFileReport& report,
                    std::string& error);

// An address typed as a name or hex number (optional 0x) followed by any number of "+HEX" or
// "-HEX" terms, blanks allowed between. A token of hex digits is a number even when a name spells
// the same. false with the reason in `error` for anything else or a result outside 32 bits.
bool ParseAddressExpr(std::string_view text, const SymbolTable* table, uint32_t& address, std::string& error);
