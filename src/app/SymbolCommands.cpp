// Symbols, labels and references in the editor.
#include "app/Commands.h"
#include "app/Features.h"

bool SymbolCommand(uint32_t id, uint32_t param) {
    (void)id;
    (void)param;
    return false;
}
