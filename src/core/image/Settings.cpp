// The settings file (its field-by-field codec, load and save), the built-in modes and how the
// settings show and read code.
#include "core/image/Settings.h"

#include "core/image/Elf.h"
#include "core/image/ReadFile.h"
#include "core/image/DisplayOptions.h"
#include "core/image/AtomicWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>


std::string LogFont::FaceName() const {
    size_t n = 0;
    while (n < lfFaceName.size() && lfFaceName[n] != 0)
        ++n;
    return std::string(lfFaceName.data(), n);
}

namespace {

struct Writer {
    SettingsBytes& b;
    size_t pos = 0;
    void u8(uint8_t v) { b[pos++] = v; }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[pos++] = uint8_t(v >> (8 * i));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
};

struct Reader {
    const uint8_t* b;
    size_t n;
    size_t pos = 0;
    uint8_t u8() {
        uint8_t v = pos < n ? b[pos] : 0;
        ++pos;
        return v;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(u8()) << (8 * i);
        return v;
    }
    int32_t i32() { return int32_t(u32()); }
};

void PutFont(Writer& w, const LogFont& f) {
    w.i32(f.lfHeight);
    w.i32(f.lfWidth);
    w.i32(f.lfEscapement);
    w.i32(f.lfOrientation);
    w.i32(f.lfWeight);
    for (uint8_t v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                      f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        w.u8(v);
    for (char c : f.lfFaceName)
        w.u8(uint8_t(c));
}

LogFont GetFont(Reader& r) {
    LogFont f;
    f.lfHeight = r.i32();
    f.lfWidth = r.i32();
    f.lfEscapement = r.i32();
    f.lfOrientation = r.i32();
    f.lfWeight = r.i32();
    for (uint8_t* v : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                       &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily})
        *v = r.u8();
    for (char& c : f.lfFaceName)
        c = char(r.u8());
    return f;
}

void PutPlacement(Writer& w, const WindowPlacement& p) {
    for (int32_t v :
         {p.length, p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom})
        w.i32(v);
}

WindowPlacement GetPlacement(Reader& r) {
    WindowPlacement p;
    for (int32_t* v : {&p.length, &p.flags, &p.showCmd, &p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top,
                       &p.right, &p.bottom})
        *v = r.i32();
    return p;
}

void PutMode(Writer& w, const ModeRecord& m) {
    for (uint32_t v : {m.ModeId, m.WordSize, m.FileType, m.Language, m.HeaderSize, m.VirtualOffset,
                       m.AddressMask, m.ByteOrder})
        w.u32(v);
}

ModeRecord GetMode(Reader& r) {
    ModeRecord m;
    for (uint32_t* v : {&m.ModeId, &m.WordSize, &m.FileType, &m.Language, &m.HeaderSize, &m.VirtualOffset,
                        &m.AddressMask, &m.ByteOrder})
        *v = r.u32();
    return m;
}

} // namespace

SettingsBytes EncodeSettings(const SettingsRecord& s) {
    SettingsBytes b{};
    Writer w{b};
    PutFont(w, s.ListFont);
    for (uint32_t v : {s.TextColor, s.EditedTextColor, s.BackColor, s.EditedBackColor})
        w.u32(v);
    for (uint32_t v : s.CustomColors)
        w.u32(v);
    for (uint32_t v : {s.MainWidth, s.MainHeight, s.MainSizeType})
        w.u32(v);
    PutPlacement(w, s.MainPlacement);
    for (uint32_t v : {s.SearchWidth, s.SearchHeight, s.SearchSizeType})
        w.u32(v);
    PutPlacement(w, s.SearchPlacement);
    w.u32(s.RegNameStyle);
    w.u32(s.AlignOps);
    PutMode(w, s.CurrentMode);
    for (const ModeRecord& m : s.CustomModes)
        PutMode(w, m);
    return b;
}

SettingsRecord DecodeSettings(const uint8_t* bytes, size_t n) {
    SettingsRecord s;
    Reader r{bytes, n};
    s.ListFont = GetFont(r);
    for (uint32_t* v : {&s.TextColor, &s.EditedTextColor, &s.BackColor, &s.EditedBackColor})
        *v = r.u32();
    for (uint32_t& v : s.CustomColors)
        v = r.u32();
    for (uint32_t* v : {&s.MainWidth, &s.MainHeight, &s.MainSizeType})
        *v = r.u32();
    s.MainPlacement = GetPlacement(r);
    for (uint32_t* v : {&s.SearchWidth, &s.SearchHeight, &s.SearchSizeType})
        *v = r.u32();
    s.SearchPlacement = GetPlacement(r);
    s.RegNameStyle = r.u32();
    s.AlignOps = r.u32();
    s.CurrentMode = GetMode(r);
    for (ModeRecord& m : s.CustomModes)
        m = GetMode(r);
    return s;
}

std::string SettingsFileFor(const std::string& exeDir, bool exeDirWritable, const char* xdgConfigHome,
                            const char* home) {
    namespace fs = std::filesystem;
    const bool system = exeDir == "/usr" || exeDir.rfind("/usr/", 0) == 0;
    if (!exeDir.empty() && exeDirWritable && !system) return (fs::path(exeDir) / "ELFVorpane.cfg").string();
    fs::path base;
    if (xdgConfigHome && *xdgConfigHome) {
        base = xdgConfigHome;
    } else if (home && *home) {
        base = fs::path(home) / ".config";
    } else {
        return "ELFVorpane.cfg";
    }
    return (base / "ELFVorpane" / "ELFVorpane.cfg").string();
}

std::string DefaultINIFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string dir = ec || exe.empty() ? std::string() : exe.parent_path().string();
    return SettingsFileFor(dir, !dir.empty() && access(dir.c_str(), W_OK) == 0, std::getenv("XDG_CONFIG_HOME"),
                           std::getenv("HOME"));
}

SettingsRecord DefaultSettings() {
    SettingsRecord d;
    d.ListFont.lfPitchAndFamily = 0x30;
    std::memcpy(d.ListFont.lfFaceName.data(), "Terminal", 8);
    d.TextColor = 0;
    d.BackColor = 0xFFFFFF;
    d.EditedTextColor = 0;
    d.EditedBackColor = 0xE1E1E1;
    d.MainPlacement.length = 44;
    d.SearchPlacement.length = 44;
    d.RegNameStyle = 517;
    d.AlignOps = 8;
    d.CurrentMode = SysVars[0];
    d.CustomModes[0] = SysVars[0];
    d.CustomModes[1] = SysVars[0];
    d.CustomModes[0].ModeId = 0xF0;
    d.CustomModes[1].ModeId = 0xF1;
    d.MainPlacement.showCmd = 5;
    d.SearchPlacement.showCmd = 5;
    return d;
}

SettingsRecord LoadSettings(const std::string& path) {
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return DefaultSettings();
    SettingsBytes b{};
    size_t n = std::fread(b.data(), 1, b.size(), f);
    bool unreadable = std::ferror(f) != 0; // a folder, or a read error: nothing known was read
    std::fclose(f);
    if (unreadable) return DefaultSettings();
    return DecodeSettings(b.data(), n); // a short file leaves the rest zero, as stored
}

bool SaveSettings(const std::string& path, const SettingsRecord& s) {
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    SettingsBytes b = EncodeSettings(s);
    // Beside the target and renamed, so a full disk never leaves half a settings file.
    AtomicWriter out;
    if (!out.Create(path)) return false;
    out.Put(reinterpret_cast<const char*>(b.data()), b.size());
    return out.Commit();
}



