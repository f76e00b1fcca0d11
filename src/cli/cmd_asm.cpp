// Not yet available.
#include "cli/verbs.h"

static int Run(Args&) { throw Failure{"vorpane-cli asm: not yet available"}; }

const Verb kVerbAsm = {"asm", "vorpane-cli asm --cpu CPU [--at ADDR] [LINE ...]\n", Run};
