// Not yet available.
#include "cli/verbs.h"

static int Run(Args&) { throw Failure{"vorpane-cli search: not yet available"}; }

const Verb kVerbSearch = {"search", "vorpane-cli search --mode MODE [overrides] --kind KIND --value HEX [--mask HEX] [-o OUT] IMAGE\n", Run};
