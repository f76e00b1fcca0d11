// Not yet available.
#include "cli/verbs.h"

static int Run(Args&) { throw Failure{"vorpane-cli dis: not yet available"}; }

const Verb kVerbDis = {"dis", "vorpane-cli dis --cpu CPU [--regs STYLE] [ADDR:WORD ...]\n", Run};
