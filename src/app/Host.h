// What the editor's behaviour needs from a person: message boxes, questions, file prompts and the
// font and colour choosers. The Qt layer implements it; tests use a scripted fake.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/Process.h"
#include "core/image/ImageState.h"
#include "core/live/LiveSource.h"
#include "core/search/References.h"
#include "core/image/Settings.h"

#include <vector>

struct CheatLinks;
struct Editor;

// Names From Another Build: the other build (its image, the mode it is read in, its symbol files) or a
// signature file, or the names found before kept.
struct NamesFromBuildRequest {
    std::string otherImage;
    uint32_t otherMode = 0; // a built-in mode's command id; 0 for the mode of this image
    std::vector<std::string> otherNames;
    std::string signatures;
    size_t carried = 0; // in: the names found and not kept (what Keep would keep)
    bool keep = false;  // out: keep them instead
};

class Host {
  public:
    virtual ~Host() = default;
    // An OK box; caption "Error" for failures.
    virtual void Message(const std::string& text, const std::string& caption) = 0;
    // A Yes/No question with a question icon (caption "Warning"); true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // The same question with Cancel (also Escape) as a third answer. A host without it asks Yes/No.
    enum class Answer { Yes, No, Cancel };
    virtual Answer AskYesNoCancel(const std::string& text, const std::string& caption) {
        return AskYesNo(text, caption) ? Answer::Yes : Answer::No;
    }
    // Whether to save before the image is replaced: Save (Yes), Don't Save (No) or Cancel, Cancel
    // the default so that Enter loses nothing.
    virtual Answer AskSaveChanges(const std::string& text, const std::string& caption) {
        return AskYesNoCancel(text, caption);
    }
    // Open prompt: filter "All Files (*.*)", the file must exist, a read-only box. false on cancel,
    // leaving both outputs as they were.
    virtual bool PromptOpen(std::string& path, uint32_t& readOnly) = 0;
    // Save prompt: the folder must exist, asks before replacing a file. false on cancel.
    virtual bool PromptSave(std::string& path) = 0;
    // The same prompt with `suggested` as the file name it starts with; a host without it asks
    // with none.
    virtual bool PromptSaveAs(std::string& path, const std::string& suggested) {
        (void)suggested;
        return PromptSave(path);
    }
    // The same under a title that says what is saved.
    virtual bool PromptSaveTitled(std::string& path, const std::string& title, const std::string& suggested) {
        (void)title;
        return suggested.empty() ? PromptSave(path) : PromptSaveAs(path, suggested);
    }
    // Font chooser with colour, underline and strike-out; on OK updates both and returns true.
    virtual bool ChooseFont(LogFont& font, uint32_t& color) = 0;
    // Colour chooser with the sixteen custom colours, which it may change; on OK updates color.
    virtual bool ChooseColor(uint32_t& color, std::array<uint32_t, 16>& customColors) = 0;

    // The other windows of the program. The defaults open nothing, so a host that does not
    // show them still builds.
    // New File: 0 when closed, else the chosen mode's command id with the chosen size in `size`.
    virtual int RunNewFileDialog(uint32_t& size) {
        (void)size;
        return 0;
    }
    // Custom Mode on Settings.CurrentMode: non-zero after "Set".
    virtual int RunUserModeDialog() { return 0; }
    virtual void RunHeaderDialog(const ImageState& img) { (void)img; }
    virtual void RunAboutDialog() {}
    // The modeless search window over `img`; `jumpTo` moves the main list to a position.
    virtual void OpenSearchWindow(ImageState& img, std::function<void(uint32_t)> jumpTo) {
        (void)img, (void)jumpTo;
    }
    virtual bool SearchWindowOpen() { return false; }
    // Brings the open search window to the front with the keyboard focus.
    virtual void RaiseSearchWindow() {}
    // The system clipboard's text (CR LF line ends from Copy); a host without one keeps nothing.
    virtual void SetClipboardText(const std::string& text) { (void)text; }
    virtual std::string ClipboardText() { return {}; }
    virtual void CloseSearchWindow() {}
    // Closes the main window as its close button does (asking about unsaved changes).
    virtual void CloseMainWindow() {}
    // File > Exit: closes every main window of the program, each asking about its unsaved changes;
    // a Cancel stops there. A host of one window closes it.
    virtual void ExitProgram() { CloseMainWindow(); }
    // A further main window with an editor of its own, opening `path` as Open would.
    virtual void OpenInNewWindow(const std::string& path, uint32_t readOnly) { (void)path, (void)readOnly; }
    // One line of text typed into a small prompt; false on cancel.
    virtual bool PromptText(const std::string& title, const std::string& label, std::string& text) {
        (void)title, (void)label, (void)text;
        return false;
    }
    // One of `items` picked from a list, starting at `index`; false on cancel (or a host without
    // the list).
    virtual bool ChooseItem(const std::string& title, const std::string& label,
                            const std::vector<std::string>& items, size_t& index) {
        (void)title, (void)label, (void)items, (void)index;
        return false;
    }
    // Attach To Running Game: the targets found, and a field for a GDB HOST:PORT. true with the
    // chosen target as pine:SLOT, duckstation:PID or gdb:HOST:PORT; false on cancel.
    virtual bool ChooseLiveTarget(const std::vector<LiveCandidate>& found, std::string& target) {
        (void)found, (void)target;
        return false;
    }
    // The search window (opened when closed) lists `refs` with their kinds.
    virtual void ShowReferences(ImageState& img, uint32_t target, const std::vector<Reference>& refs,
                                std::function<void(uint32_t)> jumpTo) {
        (void)img, (void)target, (void)refs, (void)jumpTo;
    }
    // The Cheat Search window (opened when closed, else raised) over the links' image.
    virtual void OpenCheatWindow(const CheatLinks& links) { (void)links; }
    // The Cheats window (opened when closed, else raised) over the editor's cheat list.
    virtual void OpenCheatListWindow(Editor& ed) { (void)ed; }
    // The request filled in (it comes with the last one's choices); false on cancel.
    virtual bool PromptNamesFromBuild(NamesFromBuildRequest& request) {
        (void)request;
        return false;
    }
};

// A host that answers every question with "no" and every prompt with "cancel" (no person there).
class SilentHost : public Host {
  public:
    void Message(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    bool PromptOpen(std::string&, uint32_t&) override { return false; }
    bool PromptSave(std::string&) override { return false; }
    bool ChooseFont(LogFont&, uint32_t&) override { return false; }
    bool ChooseColor(uint32_t&, std::array<uint32_t, 16>&) override { return false; }
};

// The file prompts under the system's names: 1 when the user chose, 0 on cancel.
inline int DoFileOpen(Host& host, std::string& path, uint32_t& readOnly) {
    return host.PromptOpen(path, readOnly) ? 1 : 0;
}
inline int DoFileSave(Host& host, std::string& path) {
    return host.PromptSave(path) ? 1 : 0;
}
