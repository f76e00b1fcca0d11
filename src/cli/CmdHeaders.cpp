// headers: what the header viewer shows, one NAME<TAB>VALUE row per line under each choice.
#include "cli/Live.h"
#include "cli/Verbs.h"

#include "core/files/HeaderRows.h"
#include "core/image/ImageState.h"

#include <cstdio>

static int Run(Args& args) {
    ImageArgs a = ParseImageArgs(args, [](const std::string&, Args&) { return false; });
    if (!a.toStdout()) throw UsageError{"headers writes to standard output only"};
    if (!a.symbols.empty()) throw UsageError{"unknown option '--symbols'"};
    if (!a.mode.live.empty()) {
        PrintLiveHeaders(a.run, a.mode);
        return 0;
    }
    LoadImageOrFail(a.run, a.image, a.mode, true);
    std::vector<std::string> choices = HeaderChoices(a.run.image);
    if (choices.empty())
        throw Failure{"No headers to show: the mode's file type is neither ELF, N64 ROM nor a save state."};
    std::string text;
    for (size_t i = 0; i < choices.size(); ++i) {
        text += "[" + choices[i] + "]\n";
        for (const HeaderRow& r : HeaderRowsFor(a.run.image, int(i)))
            text += r.name + "\t" + r.value + "\n";
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw Failure{"Unable to write to standard output."};
    return 0;
}

const Verb kVerbHeaders = {"headers",
                           "vorpane-cli headers --mode MODE [overrides] IMAGE\n"
                           "  Prints the header viewer's rows: [ELF Header], [Program Header] and\n"
                           "  [Segment Headers] in an ELF mode, [N64 ROM Header] in the N64 ROM mode, and\n"
                           "  the state's rows in a save-state mode ([PCSX2 Save State], ...).\n"
                           "  An N64 ROM whose header cannot be read fails, --byte-order or not.\n"
                           "  --live pine[:SLOT] | duckstation[:PID] | gdb:HOST:PORT in place of IMAGE: what\n"
                           "  the running game's emulator reports about itself.\n",
                           Run};
