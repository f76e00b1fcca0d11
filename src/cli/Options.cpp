// Argument parsing shared by the verbs: numbers, modes, text inputs, outputs.
#include "core/image/DisplayOptions.h"
#include "cli/Options.h"

#include "core/image/Elf.h"
#include "core/codes/Export.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Messages.h"
#include "core/files/SaveStates.h"
#include "core/names/SymbolForms.h"
#include "core/image/AtomicWriter.h"
#include "core/image/WordAccess.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

std::optional<uint32_t> ParseHex(const std::string& s) {
    uint32_t v;
    if (ParseHexToken(s, v) != HexResult::Ok) return std::nullopt;
    return v;
}

std::optional<uint32_t> ParseCpu(const std::string& s) {
    std::string l;
    for (char c : s)
        l += char(std::tolower(uint8_t(c)));
    if (l == "r5900") return CPU_R5900;
    if (l == "r3000") return CPU_R3000;
    if (l == "r4300i") return CPU_R4300;
    return ParseHex(s);
}

std::optional<uint32_t> ParseRegs(const std::string& s) {
    if (s == "517" || s == "dollar-lower") return 517;
    if (s == "518" || s == "dollar-upper") return 518;
    if (s == "519" || s == "upper") return 519;
    if (s == "520" || s == "numbered") return 520;
    return std::nullopt;
}

std::string HexProblem(const std::string& s) {
    uint32_t unused;
    return ParseHexToken(s, unused) == HexResult::TooLong ? "more than 8 hex digits"
                                                          : "not a hexadecimal number";
}

uint32_t RequireHex(const std::string& what, const std::string& s) {
    auto v = ParseHex(s);
    if (!v) throw UsageError{what + " is " + HexProblem(s) + ": '" + s + "'"};
    return *v;
}

Args::Args(int argc, char** argv, int first) {
    for (int i = first; i < argc; ++i)
        items_.emplace_back(argv[i]);
}

std::string Args::value(const std::string& option) {
    if (empty()) throw UsageError{option + " needs a value"};
    static const char* const kRepeatable[] = {"--set", "--asm",         "--script", "--paste",
                                              "--at",  "--apply-codes", "--symbols"};
    bool repeatable = false;
    for (const char* r : kRepeatable)
        repeatable = repeatable || option == r;
    if (!repeatable) {
        for (const std::string& s : seen_)
            if (s == option) throw UsageError{option + " may be given once"};
        seen_.push_back(option);
    }
    return take();
}

std::string InputName(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

std::string ReadTextInput(const std::string& path, const std::string& what) {
    std::string text;
    std::FILE* f = stdin;
    if (path != "-") {
        const std::string fail = "Unable to open " + what + " " + path + "\n  " + path + ": ";
        struct stat st;
        if (stat(path.c_str(), &st) != 0) throw Failure{fail + std::strerror(errno)};
        if (S_ISDIR(st.st_mode)) throw Failure{fail + "is a directory"};
        if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISBLK(st.st_mode))
            throw Failure{fail + "not a regular file or a pipe"};
        f = std::fopen(path.c_str(), "rb"); // a FIFO waits here for its writer, as a pipe would
        if (!f) throw Failure{fail + std::strerror(errno)};
    }
    char buf[1 << 16];
    size_t got;
    bool ok = true;
    try {
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, got);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ok = ok && !std::ferror(f);
    if (f != stdin) std::fclose(f);
    if (!ok) throw Failure{"Unable to read " + what + " " + InputName(path)};
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

bool Args::wantsHelp() const {
    for (const auto& a : items_)
        if (a == "--help" || a == "-h") return true;
    return false;
}


bool BuiltinModeCommand(const std::string& name, uint32_t& cmd) {
    static const struct {
        const char* name;
        uint32_t cmd;
    } kModes[] = {{"ps2-elf", ModeCommand(MODE_PS2_ELF)},
                  {"ps2-ram", ModeCommand(MODE_PS2_RAM)},
                  {"n64-rom", ModeCommand(MODE_N64_ROM)},
                  {"n64-ram-le", ModeCommand(MODE_N64_RAM_LE)},
                  {"n64-ram-be", ModeCommand(MODE_N64_RAM_BE)},
                  {"n64-pj64", ModeCommand(MODE_N64_PJ64)},
                  {"ps1-ram", ModeCommand(MODE_PS1_RAM)},
                  {"p2s", ModeCommand(MODE_P2S)},
                  {"duckstation", ModeCommand(MODE_DUCKSTATION)},
                  {"pj64", ModeCommand(MODE_PJ64)},
                  {"m64p", ModeCommand(MODE_M64P)}};
    for (const auto& m : kModes)
        if (name == m.name) {
            cmd = m.cmd;
            return true;
        }
    return false;
}

bool TakeModeOption(const std::string& opt, Args& args, ModeChoice& choice) {
    auto later = [&](std::function<void(ModeRecord&)> set) {
        choice.overrides.push_back([set](VerbState& run) { set(run.mode()); });
    };
    if (opt == "--mode") {
        std::string v = args.value(opt);
        choice.autoMode = v == "auto";
        if (!choice.autoMode && !BuiltinModeCommand(v, choice.modeCmd)) throw UsageError{"unknown mode '" + v + "'"};
        choice.haveMode = true;
    } else if (opt == "--file-type") {
        std::string v = args.value(opt);
        uint32_t t;
        if (v == "raw")
            t = FT_RAW;
        else if (v == "elf")
            t = FT_ELF;
        else if (v == "n64rom")
            t = FT_N64ROM;
        else
            throw UsageError{"unknown file type '" + v + "'"};
        later([t](ModeRecord& m) { m.FileType = t; });
    } else if (opt == "--cpu") {
        std::string v = args.value(opt);
        auto c = ParseCpu(v);
        if (!c) throw UsageError{"unknown processor '" + v + "'"};
        later([c = *c](ModeRecord& m) { m.Language = c; });
    } else if (opt == "--header-size") {
        uint32_t v = RequireHex(opt, args.value(opt));
        later([v](ModeRecord& m) { m.HeaderSize = v; });
    } else if (opt == "--virtual-offset") {
        uint32_t v = RequireHex(opt, args.value(opt));
        later([v](ModeRecord& m) { m.VirtualOffset = v; });
    } else if (opt == "--address-mask") {
        uint32_t v = RequireHex(opt, args.value(opt));
        later([v](ModeRecord& m) { m.AddressMask = v; });
    } else if (opt == "--byte-order") {
        std::string v = args.value(opt);
        uint32_t o;
        if (v == "le")
            o = BO_LE32;
        else if (v == "v64")
            o = BO_V64;
        else if (v == "be")
            o = BO_BE32;
        else
            throw UsageError{"unknown byte order '" + v + "'"};
        later([o](ModeRecord& m) { m.ByteOrder = o; });
        choice.byteOrderGiven = true;
    } else if (opt == "--regs") {
        std::string v = args.value(opt);
        auto r = ParseRegs(v);
        if (!r) throw UsageError{"unknown register style '" + v + "'"};
        choice.overrides.push_back([r = *r](VerbState& run) { run.settings.RegNameStyle = r; });
    } else if (opt == "--cop2") {
        std::string v = args.value(opt);
        if (v != "full") throw UsageError{"unknown --cop2 value '" + v + "' (only 'full')"};
        choice.overrides.push_back([](VerbState& run) { run.decoding.fullCop2 = true; });
    } else {
        return false;
    }
    return true;
}

uint32_t ModeCommandOfFile(const std::string& path) {
    uint8_t b[4] = {};
    std::FILE* f = OpenForReading(path.c_str());
    size_t n = f ? std::fread(b, 1, sizeof b, f) : 0;
    if (f) std::fclose(f);
    if (!f) throw Failure{"Unable to open file (LoadFile,1).\n" + OpenProblem(path)};
    if (n == 4 && b[0] == 0x7F && b[1] == 'E' && b[2] == 'L' && b[3] == 'F') return ModeCommand(MODE_PS2_ELF);
    if (n == 4)
        for (uint32_t o : {BO_LE32, BO_V64, BO_BE32})
            if (LoadWord(b, 0, o) == kN64RomMagic) return ModeCommand(MODE_N64_ROM);
    if (uint32_t kind = StateKindOfFile(path)) return ModeCommand(StateModeId(kind));
    throw UsageError{"cannot tell the mode of " + path + "; give --mode"};
}

void ModeChoice::ApplyOverrides(VerbState& run) const {
    for (const auto& o : overrides)
        o(run);
    run.ShowAsGiven();
}

void ModeChoice::Apply(VerbState& run, const std::string& image) const {
    if (!live.empty() && !haveMode) return; // the target's mode, put in force when it is attached
    if (autoMode)
        SelectBuiltinMode(ModeCommandOfFile(image), run.mode());
    else if (haveMode)
        SelectBuiltinMode(modeCmd, run.mode());
    ApplyOverrides(run);
}

uint32_t AddressToPosition(const VerbState& run, uint32_t a) {
    return PositionOfAddress(run.mode(), a);
}

std::string OpenProblem(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "  " + path + ": " + std::strerror(errno);
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = "is a directory";
    else if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
        why = "not a regular file";
    close(fd);
    return why.empty() ? "" : "  " + path + ": " + why;
}

std::string CreateFailure(const char* what, const std::string& path) {
    int e = errno;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) e = EISDIR;
    // Through a link the file that could not be made is the link's target: name it.
    const std::string target = OutputTarget(path);
    return std::string("Unable to open file (") + what + ",1).\n  " +
           (target == path ? path : path + " -> " + target) + ": " +
           (e == EISDIR ? "is a directory" : std::strerror(e));
}

void RequireNotInput(const std::string& out, const std::vector<std::string>& inputs) {
    struct stat o, i;
    if (out.empty() || out == "-" || stat(out.c_str(), &o) != 0) return;
    for (const std::string& in : inputs)
        if (!in.empty() && in != "-" && stat(in.c_str(), &i) == 0 && i.st_dev == o.st_dev &&
            i.st_ino == o.st_ino)
            throw UsageError{"the output " + out + " is the input file " + in};
}

void LoadImageOrFail(VerbState& run, const std::string& path, const ModeChoice& choice, bool needRomHeader) {
    if (!choice.live.empty()) return AttachLiveOrFail(run, choice);
    ImageState& img = run.image;
    std::string first;
    SetMessageSink([&](const std::string& text, const std::string&) {
        if (first.empty()) first = text;
    });
    bool ok = OpenImage(img, path, 1);
    SetMessageSink({});
    if (!ok) {
        if (first.empty()) throw Failure{"The image is empty: " + path};
        std::string why = first.rfind("Unable to open file", 0) == 0 ? OpenProblem(path) : "";
        throw Failure{why.empty() ? first : first + "\n" + why};
    }
    if (img.State && !img.State->note.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), img.State->note.c_str());
    // The ROM's own layout replaced the byte order; one given on the command line wins.
    if (choice.byteOrderGiven) choice.ApplyOverrides(run);
    if (first.empty()) return;
    if (run.mode().FileType == FT_N64ROM && first.rfind("Couldn't read N64 header", 0) == 0) {
        if (needRomHeader) throw Failure{first + "\n  " + path + ": the first word is no N64 ROM's"};
        if (!choice.byteOrderGiven)
            throw Failure{first + "\n  " + path + ": give --byte-order le|v64|be to read it anyway"};
    }
    std::fprintf(stderr, "%s\n", first.c_str());
}

void LoadSymbolsOrFail(VerbState& run, const std::vector<std::string>& files, SymbolFormat format) {
    ImageState& img = run.image;
    ReadImageSymbols(img);
    for (const std::string& f : files) {
        SymbolFileReport report;
        std::string error;
        struct stat st;
        if (f == "-" || (stat(f.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))) {
            // A pipe cannot be read again: its text is read here, once.
            const std::string text = ReadTextInput(f, "symbols");
            report = ReadSymbolText(text, img.Symbols, format);
        } else if (!AddSymbolFile(img, f, report, error, format)) {
            std::string why = OpenProblem(f);
            throw Failure{why.empty() ? error : error + "\n" + why};
        }
        for (const SymbolLineError& e : report.errors)
            std::fprintf(stderr, "%s: %s\n", InputName(f).c_str(), e.Describe().c_str());
        if (report.badLines > report.errors.size())
            std::fprintf(stderr, "%s: %zu more bad lines\n", InputName(f).c_str(),
                         report.badLines - report.errors.size());
        for (const SymbolLineError& e : report.clashes)
            std::fprintf(stderr, "%s: %s\n", InputName(f).c_str(), e.Describe().c_str());
        if (report.clashCount > report.clashes.size())
            std::fprintf(stderr, "%s: %zu more names given two addresses\n", InputName(f).c_str(),
                         report.clashCount - report.clashes.size());
    }
}

void NoteNameClash(const std::string& name) {
    static std::set<std::string> noted;
    if (name.empty() || !noted.insert(name).second) return;
    std::fprintf(
        stderr,
        "vorpane-cli: '%s' is a name and a hexadecimal number: read as the name (0x or $ for the number)\n",
        name.c_str());
}

uint32_t ResolveAddress(const VerbState& run, const std::string& what, const std::string& text) {
    const ImageState& img = run.image;
    uint32_t a;
    std::string error, clash;
    // With names loaded a name that reads as a number too is the name; otherwise hex as before.
    if (!img.Symbols.empty() && ReadTypedAddress(img, text, a, error, &clash)) {
        NoteNameClash(clash);
        return a;
    }
    if (auto v = ParseHex(text)) return *v;
    if (ReadTypedAddress(img, text, a, error)) return a;
    if (img.Symbols.empty()) return RequireHex(what, text); // says what is wrong with the number
    throw UsageError{what + ": " + error};
}

void RunCore(const std::string& fallback, const std::function<bool()>& op) {
    std::vector<std::string> shown;
    SetMessageSink([&](const std::string& text, const std::string&) { shown.push_back(text); });
    bool ok;
    try {
        ok = op();
    } catch (...) {
        SetMessageSink({});
        throw;
    }
    SetMessageSink({});
    if (!ok) throw Failure{shown.empty() ? fallback : shown.front()};
    for (const auto& s : shown)
        std::fprintf(stderr, "%s\n", s.c_str());
}

ImageArgs ParseImageArgs(Args& args, const std::function<bool(const std::string&, Args&)>& extra) {
    ImageArgs r;
    bool haveImage = false;
    while (!args.empty()) {
        std::string a = args.take();
        if (extra(a, args) || TakeModeOption(a, args, r.mode) || TakeLiveOption(a, args, r.mode)) continue;
        if (a == "-o") {
            r.out = args.value(a);
            if (r.out.empty()) throw UsageError{"-o needs a file name"};
        } else if (a == "--symbols") {
            r.symbols.push_back(args.value(a));
            if (r.symbols.back().empty()) throw UsageError{"--symbols needs a file name"};
        } else if (a == "--symbols-format") {
            if (r.symbolsFormatGiven) throw UsageError{"--symbols-format given twice"};
            const std::string f = args.value(a);
            if (!ParseSymbolFormat(f, r.symbolsFormat))
                throw UsageError{"unknown symbol file form '" + f +
                                 "' (auto, text, linker, splat, pcsx2, armips, armips2, ghidra or pj64)"};
            r.symbolsFormatGiven = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (haveImage) {
            throw UsageError{"only one IMAGE may be given ('" + a + "')"};
        } else {
            r.image = a;
            haveImage = true;
        }
    }
    CheckLiveChoice(r.mode, haveImage);
    if (!r.mode.haveMode && r.mode.live.empty()) throw UsageError{"--mode is required"};
    if (r.mode.live.empty() && (!haveImage || r.image.empty())) throw UsageError{"no IMAGE given"};
    std::vector<std::string> inputs = r.symbols;
    inputs.push_back(r.image);
    RequireNotInput(r.out, inputs);
    r.mode.Apply(r.run, r.image);
    return r;
}

void WriteExport(const std::string& out, const char* what, const std::function<void(AtomicWriter&)>& write) {
    AtomicWriter w;
    const bool toStdout = out.empty() || out == "-";
    if (toStdout) {
        std::fflush(stdout);
        w.AttachDescriptor(1);
    } else if (!w.Create(out)) {
        throw Failure{CreateFailure(what, out)};
    }
    write(w);
    if (!w.Commit())
        throw Failure{toStdout ? std::string("Unable to write to standard output.")
                               : std::string("Unable to write file (") + what + ",2)."};
}

bool CloseStdout() {
    static bool closed = false, ok = true;
    if (closed) return ok;
    closed = true;
    ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
    ok = std::fclose(stdout) == 0 && ok;
    return ok;
}

void RequireMappedPosition(const VerbState& run, uint32_t address, uint32_t p) {
    const ImageState& img = run.image;
    const std::string at = "Address " + Hex8(address);
    if (run.mode().FileType == FT_ELF) {
        uint32_t off;
        if (MapELF32Address(img, p, off)) return;
        for (int i = 0; i < img.segmentCount; ++i) {
            const Elf32_Shdr& s = img.segmentHeader[size_t(i)];
            if (IsCodeSection(s) && p >= s.sh_addr && uint64_t(p) < uint64_t(s.sh_addr) + s.sh_size)
                throw Failure{at + " is in a code section, but its word lies past the end of the file."};
        }
        throw Failure{at + " is outside every code section."};
    }
    if (img.HoldsWord(p)) return;
    if (p < img.ELFSize)
        throw Failure{at + " is inside the image, but its word runs past the end of the image."};
    throw Failure{at + " is outside the image."};
}

uint32_t ParseCodeFormat(const std::string& s) {
    if (s == "ps2") return CODES_PS2;
    if (s == "ps1") return CODES_PS1;
    if (s == "n64") return CODES_N64;
    if (s == "pnach") return CODES_PNACH;
    if (s == "text") return CODES_LISTING;
    throw UsageError{"unknown code format '" + s + "' (ps2, ps1, n64, pnach or text)"};
}

void RequireCodeFormatFits(const ModeRecord& m, uint32_t CodeFormat) {
    if (CodeFormat == CODES_PNACH && ProcessorOf(m.Language) != CPU_R5900)
        throw UsageError{"pnach codes need a PS2 (r5900) processor mode"};
}
