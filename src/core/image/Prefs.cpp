// Reading and writing ELFVorpane.ini, and the recent-files list it holds.
#include "core/image/Prefs.h"

#include "core/image/AtomicWriter.h"
#include "text/TextKit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
}

bool KeyOk(std::string_view k) {
    return !k.empty() && !HasControl(k) && k.find('=') == std::string_view::npos && !IsSpaceOrTab(k.front()) &&
           !IsSpaceOrTab(k.back());
}

std::string RecentKey(size_t i) {
    return "recent" + std::to_string(i + 1);
}

} // namespace

std::string PrefsFileFor(const std::string& cfgPath) {
    return std::filesystem::path(cfgPath).replace_filename("ELFVorpane.ini").string();
}

bool Prefs::Load(const std::string& path) {
    entries_.clear();
    unreadable_ = false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        unreadable_ = errno != ENOENT;
        return !unreadable_;
    }
    // A folder, a pipe or a device there is not ours to read (a pipe would wait for ever).
    std::FILE* f = S_ISREG(st.st_mode) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f) {
        unreadable_ = true;
        return false;
    }
    std::string text;
    char chunk[4096];
    size_t n;
    while (text.size() < kMaxFileSize && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, std::min(n, kMaxFileSize - text.size()));
    unreadable_ = std::ferror(f) != 0; // a folder, or a read error
    std::fclose(f);
    if (unreadable_) return false;

    std::string_view rest = text;
    while (!rest.empty()) {
        size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // A hand-edited "key = value" reads as key=value.
        std::string_view key = TrimBlanks(line.substr(0, eq)), value = TrimBlanks(line.substr(eq + 1));
        if (!KeyOk(key) || HasControl(value)) continue;
        Set(key, value);
    }
    return true;
}

bool Prefs::Save(const std::string& path) const {
    if (unreadable_) return false; // its keys were never seen: writing would lose them
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    AtomicWriter out;
    if (!out.Create(path)) return false;
    for (const auto& [key, value] : entries_) {
        out.Put(key.data(), key.size());
        out.Put("=", 1);
        out.Put(value.data(), value.size());
        out.Put("\n", 1);
    }
    return out.Commit();
}

std::optional<std::string> Prefs::Get(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return e.second;
    return std::nullopt;
}

bool Prefs::Set(std::string_view key, std::string_view value) {
    if (!KeyOk(key) || HasControl(value) ||
        (!value.empty() && (IsSpaceOrTab(value.front()) || IsSpaceOrTab(value.back()))))
        return false;
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = value;
            return true;
        }
    entries_.emplace_back(key, value);
    return true;
}

void Prefs::Erase(std::string_view key) {
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
}

void RecentFiles::Load(const Prefs& prefs) {
    files_.clear();
    for (size_t i = 0; i < kMax; ++i) {
        std::optional<std::string> v = prefs.Get(RecentKey(i));
        if (v && !v->empty() && std::find(files_.begin(), files_.end(), *v) == files_.end())
            files_.push_back(*v);
    }
}

void RecentFiles::Store(Prefs& prefs) const {
    for (size_t i = 0; i < kMax; ++i) {
        if (i < files_.size())
            prefs.Set(RecentKey(i), files_[i]);
        else
            prefs.Erase(RecentKey(i));
    }
}

void RecentFiles::Add(const std::string& path) {
    // A name the file cannot hold on one line is not listed.
    if (path.empty() || HasControl(path) || IsSpaceOrTab(path.front()) || IsSpaceOrTab(path.back())) return;
    Remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > kMax) files_.resize(kMax);
}

bool RecentFiles::Remove(const std::string& path) {
    auto it = std::find(files_.begin(), files_.end(), path);
    if (it == files_.end()) return false;
    files_.erase(it);
    return true;
}
