// Not yet available.
#include "cli/verbs.h"

static int Run(Args&) { throw Failure{"vorpane-cli patch: not yet available"}; }

const Verb kVerbPatch = {"patch", "vorpane-cli patch --mode MODE [overrides] IMAGE [--set ADDR=WORD]... [--asm ADDR=LINE]... [--script FILE] [-o OUT] [--codes ps2|ps1|n64|text] [--codes-out FILE]\n", Run};
