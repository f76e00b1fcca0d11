// vorpane-cli: decode, assemble, list, patch, search and show headers from the shell.
#include "cli/verbs.h"

#include <cstdio>
#include <cstring>

static const Verb* const kVerbs[] = {&kVerbDis, &kVerbAsm, &kVerbList, &kVerbPatch, &kVerbSearch, &kVerbHeaders};

static void PrintHelp(std::FILE* out) {
    std::fprintf(out,
                 "vorpane-cli: MIPS code in PS2, PS1 and N64 images from the command line.\n\n"
                 "Usage: vorpane-cli VERB [options]\n\nVerbs:\n");
    for (const Verb* v : kVerbs) {
        const char* nl = std::strchr(v->usage, '\n');
        std::fprintf(out, "  %.*s\n", nl ? int(nl - v->usage) : int(std::strlen(v->usage)), v->usage);
    }
    std::fprintf(out, "\nNumbers are hexadecimal (0x optional). 'vorpane-cli VERB --help' for details.\n"
                      "Exit status: 0 success, 1 the operation failed, 2 wrong usage.\n");
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "vorpane-cli: no verb given\n");
        PrintHelp(stderr);
        return 2;
    }
    std::string verb = argv[1];
    if (verb == "--help" || verb == "-h" || verb == "help") {
        PrintHelp(stdout);
        return 0;
    }
    for (const Verb* v : kVerbs) {
        if (verb != v->name) continue;
        Args args(argc, argv, 2);
        if (args.wantsHelp()) {
            std::fputs(v->usage, stdout);
            return 0;
        }
        try {
            PrepareCliSettings();
            return v->run(args);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "vorpane-cli %s: %s\n%s", v->name, e.reason.c_str(), v->usage);
            return 2;
        } catch (const Failure& e) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", e.message.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "vorpane-cli: unknown verb '%s'\n", verb.c_str());
    PrintHelp(stderr);
    return 2;
}
