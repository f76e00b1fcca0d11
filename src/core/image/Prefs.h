// The second settings file, ELFVorpane.ini: key=value lines for the preferences the 356-byte file
// has no room for, and the recent-files list kept in it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ELFVorpane.ini in the folder of the settings file `cfgPath` (INIFile).
std::string PrefsFileFor(const std::string& cfgPath);

class Prefs {
  public:
    // Files larger than this are read only this far.
    static constexpr size_t kMaxFileSize = 1 << 20;

    // Reads the file over an empty set. A missing file is an empty set (true). A file that exists
    // but cannot be read gives false, and Save then leaves it alone. Lines that are not key=value
    // (no '=', an empty key, control characters) are ignored; of a key given twice the last value
    // counts, kept at the first one's place.
    bool Load(const std::string& path);
    // Every entry in order, one "key=value" line each, through a temporary file renamed over the
    // target (its folder made when missing). false when nothing was written.
    bool Save(const std::string& path) const;

    std::optional<std::string> Get(std::string_view key) const;
    // false (nothing changed) for a key or value that a line cannot hold: an empty key, '=' in the
    // key, blanks around it, or a control character in either.
    bool Set(std::string_view key, std::string_view value);
    void Erase(std::string_view key);
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
    bool unreadable_ = false;
};

// The eight most recent files, most recent first, kept as recent1..recent8.
class RecentFiles {
  public:
    static constexpr size_t kMax = 8;
    void Load(const Prefs& prefs); // empty and repeated entries skipped
    void Store(Prefs& prefs) const;
    // To the front; an entry already there moves up; the ninth drops off.
    void Add(const std::string& path);
    bool Remove(const std::string& path);
    const std::vector<std::string>& Entries() const { return files_; }

  private:
    std::vector<std::string> files_;
};
