// The editing loop beyond single cells: selection, clipboard, paste, undo, restore, fill, follow.
#include "app/Commands.h"
#include "app/Features.h"

bool EditLoopCommand(uint32_t id, uint32_t param) {
    (void)id;
    (void)param;
    return false;
}
