// snapshot: the whole RAM of a running game to a file, as a dump the other verbs open.
#include "cli/Live.h"
#include "cli/Verbs.h"

#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/live/LiveImage.h"
#include "core/image/AtomicWriter.h"

#include <cstdio>

static int Run(Args& args) {
    ImageArgs a = ParseImageArgs(args, [](const std::string&, Args&) { return false; });
    if (a.mode.live.empty()) throw UsageError{"snapshot needs --live"};
    if (a.out.empty()) throw UsageError{"snapshot needs -o FILE"};
    if (!a.symbols.empty()) throw UsageError{"unknown option '--symbols'"};
    LoadImageOrFail(a.run, a.image, a.mode);
    WriteExport(a.out, "SaveFile",
                [&](AtomicWriter& w) { WriteImageFile(w, a.run.image.ELFData, {}, 0, a.run.image.ELFSize); });
    std::fprintf(stderr, "%u bytes of RAM from %s\n", a.run.image.ELFSize, CliLive().Source()->Caption().c_str());
    return 0;
}

const Verb kVerbSnapshot = {
    "snapshot",
    "vorpane-cli snapshot --live pine[:SLOT]|duckstation[:PID]|gdb:HOST:PORT [--mode MODE] [--timeout MS] -o "
    "FILE\n"
    "  The whole RAM of the running game to FILE ('-' is standard output): PCSX2's EE RAM (32 MiB,\n"
    "  open it in ps2-ram), DuckStation's PS1 RAM (ps1-ram), or a GDB target's RAM in the --mode\n"
    "  given (ps2-ram, ps1-ram, n64-ram-le, n64-ram-be). --timeout: milliseconds a request may take\n"
    "  (default 1000). PINE is off in PCSX2 unless its setting EnablePINE is on; DuckStation exports\n"
    "  its RAM only with [Hacks] ExportSharedMemory on.\n",
    Run};
