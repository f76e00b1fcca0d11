// vorpane-cli: decode, assemble, list, patch, search, show headers and compare images from the shell.
#include "BuildVersion.h"
#include "cli/Live.h"
#include "cli/Options.h"
#include "cli/Verbs.h"

#include <cstdio>
#include <cstring>

static const Verb* const kVerbs[] = {&kVerbDis,      &kVerbAsm,     &kVerbList, &kVerbPatch,
                                     &kVerbSearch,   &kVerbHeaders, &kVerbDiff, &kVerbRefs,
                                     &kVerbSnapshot, &kVerbSymbols, &kVerbScan, &kVerbPointers,
                                     &kVerbCheats};

static void PrintHelp(std::FILE* out) {
    std::fprintf(out, "vorpane-cli: MIPS code in PS2, PS1 and N64 images from the command line.\n\n"
                      "Usage: vorpane-cli VERB [options]\n\nVerbs:\n");
    for (const Verb* v : kVerbs) {
        const char* nl = std::strchr(v->usage, '\n');
        std::fprintf(out, "  %.*s\n", nl ? int(nl - v->usage) : int(std::strlen(v->usage)), v->usage);
    }
    std::fprintf(out, "\n'vorpane-cli --version' prints the version.\n");
    std::fprintf(out, "\nNumbers are hexadecimal (0x optional). 'vorpane-cli VERB --help' for details.\n"
                      "Options may come in any order, each that takes one value once; '-o -' is\n"
                      "standard output, '--script -', '--paste -', '--apply-codes -' and '--symbols -'\n"
                      "standard input. Text inputs may be pipes or FIFOs (read to their end, so <(...)\n"
                      "works); a leading UTF-8 byte-order mark is skipped; a directory is refused.\n"
                      "No output may be the input file; a failed write to standard output is exit 1.\n"
                      "Exit status: 0 success, 1 the operation failed, 2 wrong usage.\n");
}

// Every verb ends here, so a write error that no flush reported yet still fails the run.
static int Finish(int status) {
    if (!CloseStdout()) {
        std::fprintf(stderr, "Unable to write to standard output.\n");
        return 1;
    }
    return status;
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
        return Finish(0);
    }
    if (verb == "--version") {
        std::printf("vorpane-cli %s\n", VORPANE_VERSION_TEXT);
        return Finish(0);
    }
    for (const Verb* v : kVerbs) {
        if (verb != v->name) continue;
        Args args(argc, argv, 2);
        if (args.wantsHelp()) {
            std::fputs(v->usage, stdout);
            return Finish(0);
        }
        try {
            const int status = v->run(args);
            EndLive(); // a running game is left running, whatever the verb did
            return Finish(status);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "vorpane-cli %s: %s\n%s", v->name, e.reason.c_str(), v->usage);
            return 2;
        } catch (const Failure& e) {
            EndLive();
            CloseStdout();
            std::fprintf(stderr, "%s\n", e.message.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "vorpane-cli: unknown verb '%s'\n", verb.c_str());
    PrintHelp(stderr);
    return 2;
}
