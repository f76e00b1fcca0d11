// Arbitrary ELFVorpane.ini files: every line that reads as key=value survives a save and a second
// read unchanged, nothing else does, and the recent-files list drawn from them stays well formed.
#include "core/image/Prefs.h"
#include "fuzz/FuzzCommon.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            s.append(b, n);
        std::fclose(f);
    }
    return s;
}

bool Clean(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchDir() + "/ELFVorpane.ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Prefs p;
    if (!p.Load(path)) __builtin_trap();
    for (size_t i = 0; i < p.Entries().size(); ++i) {
        const auto& [k, v] = p.Entries()[i];
        if (k.empty() || !Clean(k) || !Clean(v) || k.find('=') != std::string::npos) __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (p.Entries()[j].first == k) __builtin_trap();
    }

    // The recent list drawn from the file, with the file's first line added as a name.
    RecentFiles recent;
    recent.Load(p);
    std::string first(reinterpret_cast<const char*>(data), size);
    recent.Add(first.substr(0, first.find('\n')));
    const auto& list = recent.Entries();
    if (list.size() > RecentFiles::kMax) __builtin_trap();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].empty() || std::count(list.begin(), list.end(), list[i]) != 1) __builtin_trap();
    recent.Store(p);

    if (!p.Save(path)) __builtin_trap();
    const std::string saved = Slurp(path);
    Prefs back;
    if (!back.Load(path) || back.Entries() != p.Entries()) __builtin_trap();
    RecentFiles again;
    again.Load(back);
    if (again.Entries() != list) __builtin_trap();
    if (!back.Save(path) || Slurp(path) != saved) __builtin_trap();
    return 0;
}
