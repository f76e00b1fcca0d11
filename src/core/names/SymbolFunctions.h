// Functions found in code that no file names: every JAL target, and every prologue (ADDIU SP,SP,-N)
// that starts a run's code or follows the delay slot of a return or an unconditional jump,
// padding NOPs skipped.
#pragma once
#include "core/search/References.h"
#include "core/image/Symbols.h"

#include <cstdint>
#include <string>
#include <vector>

struct FoundFunction {
    uint32_t address; // shown address
    uint32_t size;    // bytes up to the next function start or the end of its run
};

// By address. Addresses `named` gives a name keep it: they are left out, though they still end
// the function before them.
std::vector<FoundFunction> FindFunctions(const RefImage& image, const SymbolTable* named);

// "func_8001A2C0", as decompilation projects name them.
std::string FoundFunctionName(uint32_t address);

// Adds them to `table` as functions found (origin Found, after every other name of their address)
// and finishes it. Returns how many were added.
size_t AddFoundFunctions(SymbolTable& table, const std::vector<FoundFunction>& found);

struct ImageState;
// The same over the code of the image in force.
std::vector<FoundFunction> FindImageFunctions(const ImageState& img, const SymbolTable* named);
