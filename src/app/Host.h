// What the editor's behaviour needs from a person: message boxes, questions, file prompts and the
// font and colour choosers. The Qt layer implements it; tests use a scripted fake.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/Modes.h"

class Host {
  public:
    virtual ~Host() = default;
    // An OK box; caption "Error" for failures.
    virtual void Message(const std::string& text, const std::string& caption) = 0;
    // A Yes/No question with a question icon (caption "Warning"); true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // Open prompt: filter "All Files (*.*)", the file must exist, a read-only box. false on cancel,
    // leaving both outputs as they were.
    virtual bool PromptOpen(std::string& path, uint32_t& readOnly) = 0;
    // Save prompt: the folder must exist, asks before replacing a file. false on cancel.
    virtual bool PromptSave(std::string& path) = 0;
    // Font chooser with colour, underline and strike-out; on OK updates both and returns true.
    virtual bool ChooseFont(LogFont& font, uint32_t& color) = 0;
    // Colour chooser with the sixteen custom colours, which it may change; on OK updates color.
    virtual bool ChooseColor(uint32_t& color, std::array<uint32_t, 16>& customColors) = 0;
};

// The file prompts under the system's names: 1 when the user chose, 0 on cancel.
inline int DoFileOpen(Host& host, std::string& path, uint32_t& readOnly) {
    return host.PromptOpen(path, readOnly) ? 1 : 0;
}
inline int DoFileSave(Host& host, std::string& path) { return host.PromptSave(path) ? 1 : 0; }
