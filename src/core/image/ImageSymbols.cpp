// An image's names: the ELF's own at open, and names in operands.
#include "core/image/ImageSymbols.h"

#include "asm/MIPSasm.h"
#include "core/image/ImageState.h"
#include "core/image/DisplayOptions.h"
#include "core/image/Settings.h"

#include <algorithm>

#include <cstring>

void ReadImageSymbols(ImageState& img) {
    SymbolTable& t = img.Symbols;
    t.Clear();
    img.SymbolFiles.clear();
    if (img.mode().FileType != FT_ELF || img.ELFSize == 0) return;
    const size_t size = std::min<size_t>(img.ELFSize, img.ELFData.size());
    if (img.hData.empty()) {
        ReadELFSymbols(img.ELFData.data(), size, t);
    } else {
        // A mode with a header keeps the file's start apart; the table offsets count from it.
        std::vector<uint8_t> file(img.hData);
        file.insert(file.end(), img.ELFData.begin(), img.ELFData.begin() + ptrdiff_t(size));
        ReadELFSymbols(file.data(), file.size(), t);
    }
    t.Finish();
}


namespace {

// A name the assembler reads back as that name: no blank or separator in it, and neither a
// register nor a number.
bool Assembles(std::string_view name) {
    if (name.empty() || name.size() > size_t(kMaxTargetName)) return false;
    char b[kMaxTargetName + 1];
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c <= ' ' || c == ',' || c == '(' || c == ')' || c == 0x7F) return false;
        b[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    b[name.size()] = 0;
    return str2reg(b) == 0xFFFFFFFF;
}

const char* NameOfTarget(const void* context, uint32_t target, size_t& length) {
    const Symbol* s = static_cast<const SymbolTable*>(context)->At(target);
    if (!s || !Assembles(s->name)) return nullptr;
    length = s->name.size();
    return s->name.data();
}

bool FindTarget(const void* context, const char* name, uint32_t& address) {
    const SymbolTable* table = static_cast<const SymbolTable*>(context);
    if (std::optional<uint32_t> a = table->Find(name)) {
        address = *a;
        return true;
    }
    // An expression, as Go To takes one: "jal quick_sort+8".
    if (!std::strpbrk(name, "+-")) return false;
    std::string error;
    return ParseAddressExpr(name, table, address, error);
}

} // namespace

DisOptions WithTargetNames(DisOptions options, const SymbolTable* table) {
    if (table && !table->empty()) {
        options.TargetName = NameOfTarget;
        options.TargetNameContext = table;
    }
    return options;
}

AsmOptions WithTargetNames(AsmOptions options, const SymbolTable* table) {
    if (table && !table->empty()) {
        options.FindName = FindTarget;
        options.FindNameContext = table;
    }
    return options;
}

AsmOptions ImageAsmOptions(const ImageState& img) {
    return WithTargetNames(CurrentAsmOptions(img.mode(), img.Show.decoding), &img.Symbols); // names assemble once loaded
}

bool ReadTypedAddress(const ImageState& img, const std::string& text, uint32_t& address, std::string& error,
                      std::string* clash) {
    const SymbolTable& t = img.Symbols;
    return ParseAddressExpr(text, t.empty() ? nullptr : &t, address, error, clash);
}
