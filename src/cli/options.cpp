#include "cli/options.h"

#include "core/ELFIO.h"
#include "core/Messages.h"
#include "core/TextWriter.h"
#include "core/elf.h"

#include <cctype>
#include <cstdio>

std::optional<uint32_t> ParseHex(const std::string& s) {
    size_t i = 0;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) i = 2;
    if (i >= s.size() || s.size() - i > 8) return std::nullopt;
    uint32_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v << 4 | uint32_t(d);
    }
    return v;
}

std::optional<uint32_t> ParseCpu(const std::string& s) {
    std::string l;
    for (char c : s) l += char(std::tolower(uint8_t(c)));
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

uint32_t RequireHex(const std::string& what, const std::string& s) {
    auto v = ParseHex(s);
    if (!v) throw UsageError{what + " is not a hexadecimal number: '" + s + "'"};
    return *v;
}

Args::Args(int argc, char** argv, int first) {
    for (int i = first; i < argc; ++i) items_.emplace_back(argv[i]);
}

std::string Args::value(const std::string& option) {
    if (empty()) throw UsageError{option + " needs a value"};
    return take();
}

bool Args::wantsHelp() const {
    for (const auto& a : items_)
        if (a == "--help" || a == "-h") return true;
    return false;
}

void PrepareCliSettings() {
    INIFile = "/nonexistent/ELFVorpane.cfg"; // never read or written: scripts must not depend on it
    LoadSettings();
    Settings = Defaults;
}

static bool BuiltinMode(const std::string& name, uint32_t& cmd) {
    static const struct {
        const char* name;
        uint32_t cmd;
    } kModes[] = {{"ps2-elf", 768},    {"ps2-ram", 769},    {"n64-rom", 770}, {"n64-ram-le", 771},
                  {"n64-ram-be", 772}, {"n64-pj64", 773},   {"ps1-ram", 775}};
    for (const auto& m : kModes)
        if (name == m.name) {
            cmd = m.cmd;
            return true;
        }
    return false;
}

bool TakeModeOption(const std::string& opt, Args& args, bool& haveMode) {
    ModeRecord& m = Settings.CurrentMode;
    if (opt == "--mode") {
        std::string v = args.value(opt);
        uint32_t cmd;
        if (!BuiltinMode(v, cmd)) throw UsageError{"unknown mode '" + v + "'"};
        SelectBuiltinMode(cmd);
        haveMode = true;
    } else if (opt == "--file-type") {
        std::string v = args.value(opt);
        if (v == "raw")
            m.FileType = FT_RAW;
        else if (v == "elf")
            m.FileType = FT_ELF;
        else if (v == "n64rom")
            m.FileType = FT_N64ROM;
        else
            throw UsageError{"unknown file type '" + v + "'"};
    } else if (opt == "--cpu") {
        std::string v = args.value(opt);
        auto c = ParseCpu(v);
        if (!c) throw UsageError{"unknown processor '" + v + "'"};
        m.Language = *c;
    } else if (opt == "--header-size") {
        m.HeaderSize = RequireHex(opt, args.value(opt));
    } else if (opt == "--virtual-offset") {
        m.VirtualOffset = RequireHex(opt, args.value(opt));
    } else if (opt == "--address-mask") {
        m.AddressMask = RequireHex(opt, args.value(opt));
    } else if (opt == "--byte-order") {
        std::string v = args.value(opt);
        if (v == "le")
            m.ByteOrder = BO_LE32;
        else if (v == "v64")
            m.ByteOrder = BO_V64;
        else if (v == "be")
            m.ByteOrder = BO_BE32;
        else
            throw UsageError{"unknown byte order '" + v + "'"};
    } else if (opt == "--regs") {
        std::string v = args.value(opt);
        auto r = ParseRegs(v);
        if (!r) throw UsageError{"unknown register style '" + v + "'"};
        Settings.RegNameStyle = *r;
    } else {
        return false;
    }
    return true;
}

uint32_t AddressToPosition(uint32_t a) {
    const ModeRecord& m = Settings.CurrentMode;
    return (a & ~m.AddressMask) - m.VirtualOffset;
}

void LoadImageOrFail(const std::string& path) {
    std::string first;
    SetMessageSink([&](const std::string& text, const std::string&) {
        if (first.empty()) first = text;
    });
    bool ok = OpenImage(path, 1);
    SetMessageSink({});
    if (!ok) throw Failure{first.empty() ? "The image is empty: " + path : first};
    if (!first.empty()) std::fprintf(stderr, "%s\n", first.c_str()); // e.g. an unrecognised ROM layout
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
    for (const auto& s : shown) std::fprintf(stderr, "%s\n", s.c_str());
}

ImageArgs ParseImageArgs(Args& args, const std::function<bool(const std::string&, Args&)>& extra) {
    ImageArgs r;
    bool haveMode = false, haveImage = false;
    while (!args.empty()) {
        std::string a = args.take();
        if (extra(a, args) || TakeModeOption(a, args, haveMode)) continue;
        if (a == "-o") {
            r.out = args.value(a);
            if (r.out.empty()) throw UsageError{"-o needs a file name"};
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option '" + a + "'"};
        } else if (haveImage) {
            throw UsageError{"only one IMAGE may be given ('" + a + "')"};
        } else {
            r.image = a;
            haveImage = true;
        }
    }
    if (!haveMode) throw UsageError{"--mode is required"};
    if (!haveImage || r.image.empty()) throw UsageError{"no IMAGE given"};
    return r;
}

void WriteExport(const std::string& out, const std::function<int(const char*)>& toFile,
                 const std::function<void(TextWriter&)>& toStream) {
    if (!out.empty()) {
        RunCore("Unable to write file " + out, [&] { return toFile(out.c_str()) == 1; });
        return;
    }
    std::fflush(stdout);
    TextWriter w;
    w.AttachDescriptor(1);
    toStream(w);
    if (!w.Commit()) throw Failure{"Unable to write to standard output."};
}

void RequireMappedPosition(uint32_t address, uint32_t p) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", address);
    if (Settings.CurrentMode.FileType == FT_ELF) {
        uint32_t off;
        if (!MapELF32Address(p, off))
            throw Failure{std::string("Address ") + hex + " is outside every code section."};
    } else if (p >= ELFSize || uint64_t(p) + 4 > ELFData.size()) {
        throw Failure{std::string("Address ") + hex + " is outside the image."};
    }
}
