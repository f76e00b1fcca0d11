// Names carried from another build of a program, or from signature files, to the functions of this
// one whose fingerprints match; data names ride along through the addresses matched code builds.
#pragma once
#include "core/names/Fingerprints.h"

#include <string>
#include <vector>

struct CarriedName {
    std::string name;
    uint32_t address = 0, size = 0;
    SymbolKind kind = SymbolKind::Function;
    DataType type = DataType::None;
};

// Each named function of the other build (or signature) is counted once: named, ambiguous (several
// functions here match and nothing decides) or unmatched.
struct CarryReport {
    size_t named = 0, ambiguous = 0, unmatched = 0, dataNames = 0;
    std::vector<CarriedName> names; // the functions in the other build's order, then the data by address
};
// "12 named, 1 ambiguous, 3 unmatched, 2 data names" (the plural whatever the count: scripts read it)
std::string CarryCounts(const CarryReport& report);
void AddCounts(CarryReport& into, const CarryReport& more);

// Functions here are the starts Find Functions finds and this build's function names, and, where
// none of those matches, code after a return and this build's other names in code. A named function
// of `from` names the one function here whose first words mask as its whole does. Where several
// match, the calls decide: a candidate whose J/JAL targets are not the matches of the functions its
// match calls, or that a matched caller does not call, is out; one left, with a call agreeing, is
// it. Two names matching one function name neither. A data name of `from` rides along where every
// matched pair and $gp offset building its address (or an address inside its size) agrees on
// where it is here.
CarryReport CarryNames(const Build& from, const Build& to);

struct Signature;
// The same from signatures: only the fingerprints decide.
CarryReport CarrySignatures(const std::vector<Signature>& signatures, const Build& to);

// Adds the names to `table` as carried ones (origin Carried) and finishes it, leaving out a name the
// table has already and an address it names already (but for Find Functions' names). How many went in.
size_t AddCarriedNames(SymbolTable& table, const std::vector<CarriedName>& names);
