// Not yet available.
#include "cli/verbs.h"

static int Run(Args&) { throw Failure{"vorpane-cli headers: not yet available"}; }

const Verb kVerbHeaders = {"headers", "vorpane-cli headers --mode MODE [overrides] IMAGE\n", Run};
