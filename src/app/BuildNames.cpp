// Edit > Names From Another Build...: the other build read in its own mode with its names, or a
// signature file, matched against this image; the names found are carried ones until kept.
#include "app/Editor.h"
#include "app/EditorPrefs.h"
#include "app/Host.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"
#include "app/SymbolCommands.h"

#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/ImageSymbols.h"
#include "core/image/Messages.h"
#include "core/image/Prefs.h"
#include "core/image/ReadFile.h"
#include "core/names/NameMatch.h"
#include "core/names/Signatures.h"
#include "core/names/SymbolForms.h"

#include <cstdio>
#include <new>

namespace {

constexpr size_t kMaxRememberedNames = 16;

// The last request's choices, in the second settings file.
NamesFromBuildRequest LastRequest() {
    const Prefs& p = EditorPrefs();
    NamesFromBuildRequest r;
    r.otherImage = p.Get("namesfrom.image").value_or("");
    r.signatures = p.Get("namesfrom.signatures").value_or("");
    unsigned mode = 0;
    if (std::sscanf(p.Get("namesfrom.mode").value_or("0").c_str(), "%x", &mode) == 1) r.otherMode = mode;
    for (size_t k = 0; k < kMaxRememberedNames; ++k)
        if (auto f = p.Get("namesfrom.names." + std::to_string(k)); f && !f->empty())
            r.otherNames.push_back(*f);
    return r;
}

void Remember(const NamesFromBuildRequest& r) {
    Prefs& p = EditorPrefs();
    p.Set("namesfrom.image", r.otherImage);
    p.Set("namesfrom.signatures", r.signatures);
    char mode[16];
    std::snprintf(mode, sizeof mode, "%X", r.otherMode);
    p.Set("namesfrom.mode", mode);
    for (size_t k = 0; k < kMaxRememberedNames; ++k) {
        if (k < r.otherNames.size())
            p.Set("namesfrom.names." + std::to_string(k), r.otherNames[k]);
        else
            p.Erase("namesfrom.names." + std::to_string(k));
    }
}

bool ReadText(const std::string& path, std::string& text) {
    std::FILE* f = OpenForReading(path.c_str());
    if (!f) return false;
    char buf[65536];
    bool ok = true;
    try {
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            text.append(buf, n);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

void DoNamesFromBuild(Editor& ed) {
    CancelEdit(ed);
    NamesFromBuildRequest req = LastRequest();
    req.carried = CountCarriedNames(ed);
    if (!TheHost(ed).PromptNamesFromBuild(req)) return;
    if (req.keep) {
        KeepCarriedNames(ed);
        return;
    }
    if (req.otherImage.empty() && req.signatures.empty()) {
        SetStatus(ed, 1, "No other build or signature file given.");
        return;
    }
    Remember(req);

    // Everything is read before anything changes: a bad file leaves the names as they were.
    std::vector<Signature> sigs;
    if (!req.signatures.empty()) {
        std::string text;
        SymbolLineError error;
        if (!ReadText(req.signatures, text)) {
            ShowMessage("Unable to open file (LoadSignatures,1).\n" + req.signatures, "Error");
            return;
        }
        if (!ReadSignatures(text, sigs, error)) {
            ShowMessage(req.signatures + ": " + error.Describe(), "Error");
            return;
        }
    }
    ModeRecord mode = ed.Image.mode();
    if (req.otherMode) SelectBuiltinMode(req.otherMode, mode);
    ImageState other(mode);
    if (!req.otherImage.empty()) {
        if (!OpenImage(other, req.otherImage, 1)) return; // the reason was shown
        ReadImageSymbols(other);
        for (const std::string& f : req.otherNames) {
            SymbolFileReport report;
            std::string error;
            if (!AddSymbolFile(other, f, report, error)) {
                ShowMessage(error + "\n" + f, "Error");
                return;
            }
        }
        if (other.Symbols.empty()) {
            ShowMessage("The other build has no names to carry: give its symbol files.", "Error");
            return;
        }
    }

    SymbolTable& t = ed.Image.Symbols;
    t.RemoveOrigin(SymbolOrigin::Carried); // the names found before give way
    t.Finish();
    CarryReport total;
    if (!req.otherImage.empty()) {
        const ImageBuild from(other), to(ed.Image);
        CarryReport r = CarryNames(from.build, to.build);
        AddCarriedNames(t, r.names);
        AddCounts(total, r);
    }
    if (!sigs.empty()) {
        const ImageBuild to(ed.Image);
        CarryReport r = CarrySignatures(sigs, to.build);
        AddCarriedNames(t, r.names);
        AddCounts(total, r);
    }
    SetStatus(ed, 1, CarryCounts(total));
    ShowPage(ed);
    NotifyView(ed, VIEW_MENUS);
}
