// Names of addresses: the sorted symbol table, the ELF .symtab reader, the symbol file reader and
// address expressions (a name or number plus or minus hex terms). The other file forms are in
// core/SymbolForms.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SymbolKind : uint8_t { Label, Function, Data };
// The item type of a data name, where its form gives one.
enum class DataType : uint8_t { None, U8, S8, U16, S16, U32, S32, U64, S64, F32, F64, Ascii };
// Where a name came from: the image's own table, a symbol file, the user, Find Functions, or
// another build of the program (or a signature file) whose code matched.
enum class SymbolOrigin : uint8_t { Image, File, Typed, Found, Carried };

// Bytes of one item of `type` (0 for None and Ascii).
uint32_t DataTypeWidth(DataType type);

// One name. At one address several names may exist; `rank` orders them for display (lower
// first: global code and data before locals, locals before untyped labels; typed names before
// all). `name` stays valid until the table is next changed.
struct Symbol {
    uint32_t address = 0;
    uint32_t rank = 0;
    std::string_view name;
    uint32_t size = 0; // bytes covered; 0 when not known
    SymbolKind kind = SymbolKind::Label;
    DataType type = DataType::None;
    SymbolOrigin origin = SymbolOrigin::File;
    bool Covers(uint32_t a) const { return a >= address && uint64_t(a) < uint64_t(address) + size; }
};

// A name given twice with two addresses: the later one holds the name from then on.
struct SymbolClash {
    size_t earlier, later; // the entries' numbers as Add returned them
    uint32_t earlierAddress, laterAddress;
    std::string_view name;
};

// Names sorted by address for the list's per-row lookups, with a name index for typed names
// (names are case-sensitive). Add any number of names, then Finish() before looking up (an Add
// empties the lookups until then).
class SymbolTable {
  public:
    SymbolTable() = default;
    SymbolTable(const SymbolTable& other) { *this = other; }
    SymbolTable& operator=(const SymbolTable& other); // the copy's names point into its own pool
    SymbolTable(SymbolTable&&) = default;
    SymbolTable& operator=(SymbolTable&&) = default;
    // Returns the entry's number (counting every Add since the last Clear).
    size_t Add(uint32_t address, std::string_view name, uint32_t rank = 0);
    size_t Add(const Symbol& symbol);             // its name is copied
    void Reserve(size_t names, size_t nameBytes); // room for a reader that knows its sizes
    // Forgets the names of `origin` at `address` (all of them when `name` is empty).
    void Remove(uint32_t address, SymbolOrigin origin, std::string_view name = {});
    void RemoveOrigin(SymbolOrigin origin);
    // Sorts, merges exact repeats (same address and name), builds the name index. A name that a
    // later entry gives another address is a clash: the later one holds the name and the earlier
    // one is no longer shown (unless both come from the image's own table, whose locals repeat).
    void Finish();
    void Clear();
    bool empty() const { return live_ == 0; }
    size_t size() const { return syms_.size(); }                 // after Finish()
    const std::vector<Symbol>& symbols() const { return syms_; } // by address, best rank first
    size_t entries() const { return entries_.size(); }           // what Add numbered so far
    // The clashes the last Finish() found among entries added since the Finish() before it.
    const std::vector<SymbolClash>& clashes() const { return clashes_; }

    // The display name of exactly `address`; nullptr when none.
    const Symbol* At(uint32_t address) const;
    // The nearest name at or below `address` (for "name+offset"); nullptr when none is.
    const Symbol* Nearest(uint32_t address) const;
    // The sized data name whose bytes hold `address`, or the sized function; nullptr when none.
    const Symbol* Containing(uint32_t address) const;
    // Exact name; with several symbols of the name, the one added last (the ELF reader adds its
    // globals after its locals).
    std::optional<uint32_t> Find(std::string_view name) const;
    const Symbol* FindSymbol(std::string_view name) const;

  private:
    struct Entry {
        uint32_t address, rank, offset, length; // the name's bytes in pool_
        uint32_t hash;
        uint32_t size;
        SymbolKind kind;
        DataType type;
        SymbolOrigin origin;
        bool dead;
    };
    struct Slot {
        uint32_t hash, entry; // entry index + 1; 0 when empty
    };
    std::string_view NameOf(const Entry& e) const {
        return std::string_view(pool_).substr(e.offset, e.length);
    }
    std::string pool_;           // names as added
    std::vector<Entry> entries_; // in the order added
    std::vector<Symbol> syms_;
    std::vector<Slot> slots_; // open-addressing hash of the names
    std::vector<SymbolClash> clashes_;
    size_t reported_ = 0; // entries before this were looked at for clashes already
    size_t live_ = 0;
    bool finished_ = true;
    bool sized_ = false; // some name has a size: only then can Containing find one
};

// Reads the symbol tables (section type 2) of an ELF32 file held in memory, with the string
// table each one links to: functions, objects and untyped names with a non-zero value, of any
// binding, with their sizes; section, file and undefined symbols, and names holding control
// characters, are skipped. Damaged headers, tables or names skip what they spoil. Returns the
// number of names added (call Finish() afterwards).
size_t ReadELFSymbols(const uint8_t* file, size_t size, SymbolTable& table);

// A refused line of a symbol file, or a note about a loaded one.
struct SymbolLineError {
    uint32_t line = 0; // from 1
    std::string reason;
    std::string Describe() const; // "line 12: bad address "80G0""
};

struct SymbolFileReport {
    size_t loaded = 0;                   // names added
    size_t badLines = 0;                 // every refused line
    std::vector<SymbolLineError> errors; // the first kMaxReportedErrors of them
    // Names this file gave another address than an earlier line or file did (the first
    // kMaxReportedErrors of them; the later address holds the name).
    size_t clashCount = 0;
    std::vector<SymbolLineError> clashes;
};
constexpr size_t kMaxReportedErrors = 100;

// How a symbol file is read. Auto tells each line's form by its shape.
enum class SymbolFormat : uint8_t { Auto, Text, Linker, Splat, Pcsx2, Armips, Armips2, Ghidra, Pj64 };


// An address typed as a name or hex number (optional 0x or $) followed by any number of "+HEX" or
// "-HEX" terms, blanks allowed between. A first token of bare hex digits that is also a name reads
// as the name, and `clash` (when given) is set to it; 0x or $ makes it the number. false with the
// reason in `error` for anything else or a result outside 32 bits.
bool ParseAddressExpr(std::string_view text, const SymbolTable* table, uint32_t& address, std::string& error,
                      std::string* clash = nullptr);
