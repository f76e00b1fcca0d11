// The verbs of vorpane-cli. Each parses its own arguments (Args starts after the verb) and returns
// the exit status, or throws UsageError / Failure.
#pragma once
#include "cli/Options.h"

struct Verb {
    const char* name;
    const char* usage; // the full usage text, first line "vorpane-cli NAME ..."
    int (*run)(Args& args);
};

extern const Verb kVerbDis;
extern const Verb kVerbAsm;
extern const Verb kVerbList;
extern const Verb kVerbPatch;
extern const Verb kVerbSearch;
extern const Verb kVerbHeaders;
extern const Verb kVerbDiff;
extern const Verb kVerbRefs;
extern const Verb kVerbScan;
extern const Verb kVerbSnapshot;
extern const Verb kVerbSymbols;
extern const Verb kVerbPointers;
extern const Verb kVerbCheats;
