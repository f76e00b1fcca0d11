// Codes in and out: pnach export, applying a code list, comparing with another file.
#include "app/Commands.h"
#include "app/Features.h"

bool CodeCommand(uint32_t id, uint32_t param) {
    (void)id;
    (void)param;
    return false;
}
