// diff: every word of NEW that differs from OLD, as listing lines of NEW or as code lines.
#include "cli/Verbs.h"

#include "core/codes/Diff.h"
#include "core/codes/Export.h"
#include "core/image/ImageState.h"
#include "core/codes/Pnach.h"
#include "core/image/Settings.h"

#include <cstdio>

static int Run(Args& args) {
    std::string oldPath;
    bool haveOld = false;
    uint32_t codes = CODES_LISTING;
    ImageArgs a;
    try {
        // OLD is the first file named; ParseImageArgs takes the second as the image (NEW).
        a = ParseImageArgs(args, [&](const std::string& opt, Args& rest) {
            if (opt == "--codes") {
                codes = ParseCodeFormat(rest.value(opt));
                return true;
            }
            if (haveOld || (opt.size() > 1 && opt[0] == '-')) return false;
            oldPath = opt;
            haveOld = true;
            return true;
        });
    } catch (const UsageError& e) {
        if (e.reason == "no IMAGE given") throw UsageError{"OLD and NEW are both needed"};
        throw;
    }
    if (oldPath.empty() || oldPath == "-") throw UsageError{"OLD must name a file"};
    if (a.image == "-") throw UsageError{"NEW must name a file"};
    RequireNotInput(a.out, {oldPath});
    RequireCodeFormatFits(a.run.mode(), codes);
    LoadImageOrFail(a.run, a.image, a.mode);

    ComparedFile other;
    try {
        RunCore("The image is empty: " + oldPath,
                [&] { return (other = ReadComparedFile(a.run.image, oldPath)).size != 0; });
    } catch (const Failure& f) {
        std::string why = OpenProblem(oldPath);
        throw Failure{why.empty() ? f.message : f.message + "\n" + why};
    }
    DiffResult d = DiffWithImage(a.run.image, other.data(), other.size);
    // The emulator picks a pnach by the CRC of the game as shipped: OLD's, not the patched NEW's.
    if (codes == CODES_PNACH) {
        a.run.image.eFileName = oldPath;
        uint32_t crc;
        if (a.run.mode().FileType == FT_ELF && PnachCRCOfFile(oldPath, crc))
            a.run.image.eFileCRC = crc;
        else
            a.run.image.eFileCRC.reset();
    }
    if (d.SizesDiffer()) std::fprintf(stderr, "%s\n", d.SizeNote().c_str());
    for (uint32_t o : d.offsets)
        if (std::string why = RomCodeProblem(a.run.image, codes, o); !why.empty()) throw Failure{why};
    WriteExport(a.out, "PrintDisFile", [&](AtomicWriter& w) { WriteDiff(a.run.image, w, d, codes); });
    std::fprintf(stderr, "%s\n", WordsDifferText(d.offsets.size()).c_str());
    return 0;
}

const Verb kVerbDiff = {
    "diff",
    "vorpane-cli diff --mode MODE [overrides] OLD NEW [--codes ps2|ps1|n64|pnach|text] [-o OUT]\n"
    "  Every word of NEW that differs from OLD (both read in MODE; in an ELF mode the words of NEW's\n"
    "  code sections), as listing lines of NEW (the default, or --codes text) or as code lines\n"
    "  (ps2, ps1, n64, or pnach: PCSX2 patch lines, PS2 processor modes only); to OUT or standard\n"
    "  output (-o -). \"N words differ\" goes to standard error, and so does a size difference: then\n"
    "  the common length is compared. Exit 0 whether or not the images differ, 1 when a file cannot\n"
    "  be read. OUT may be neither input.\n",
    Run};
