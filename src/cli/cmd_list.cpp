// Not yet available.
#include "cli/verbs.h"

static int Run(Args&) { throw Failure{"vorpane-cli list: not yet available"}; }

const Verb kVerbList = {"list", "vorpane-cli list --mode MODE [overrides] [--from ADDR --rows N] [-o OUT] IMAGE\n", Run};
