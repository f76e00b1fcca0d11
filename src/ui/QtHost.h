// Host of the editor in Qt: message boxes, file dialogs, choosers and the other windows.
#pragma once
#include "app/Host.h"

#include <QPointer>

class QWidget;
class SearchWindow;
class CheatSearchWindow;
class CheatListWindow;

class QtHost : public Host {
  public:
    // `owner` parents the dialogs and is the main window the search window goes beside.
    explicit QtHost(QWidget* owner) : owner_(owner), main_(owner) {}
    ~QtHost() override; // closes the search window it opened
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;
    void setMainWindow(QWidget* w) { main_ = w; }
    void Message(const std::string& text, const std::string& caption) override;
    void CloseMainWindow() override;
    void ExitProgram() override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
    Answer AskSaveChanges(const std::string& text, const std::string& caption) override;
    bool PromptOpen(std::string& path, uint32_t& readOnly) override;
    bool PromptSave(std::string& path) override;
    bool PromptSaveAs(std::string& path, const std::string& suggested) override;
    bool PromptSaveTitled(std::string& path, const std::string& title, const std::string& suggested) override;
    bool ChooseFont(LogFont& font, uint32_t& color) override;
    bool ChooseColor(uint32_t& color, std::array<uint32_t, 16>& customColors) override;
    int RunNewFileDialog(uint32_t& size) override;
    int RunUserModeDialog() override;
    void RunHeaderDialog(const ImageState& img) override;
    void RunAboutDialog() override;
    void OpenSearchWindow(ImageState& img, std::function<void(uint32_t)> jumpTo) override;
    bool SearchWindowOpen() override;
    void RaiseSearchWindow() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void CloseSearchWindow() override;
    void OpenInNewWindow(const std::string& path, uint32_t readOnly) override;
    bool PromptText(const std::string& title, const std::string& label, std::string& text) override;
    bool ChooseItem(const std::string& title, const std::string& label, const std::vector<std::string>& items,
                    size_t& index) override;
    void ShowReferences(ImageState& img, uint32_t target, const std::vector<Reference>& refs,
                        std::function<void(uint32_t)> jumpTo) override;
    bool ChooseLiveTarget(const std::vector<LiveCandidate>& found,
                          std::string& target) override;                      // AttachDialog.cpp
    bool PromptNamesFromBuild(NamesFromBuildRequest& request) override; // NamesFromBuildDialog.cpp

    void OpenCheatWindow(const CheatLinks& links) override;
    CheatSearchWindow* cheatWindow() const;
    void OpenCheatListWindow(Editor& ed) override;
    CheatListWindow* cheatListWindow() const;

    // The open search window (hwndSearch), or null.
    SearchWindow* searchWindow() const;

  private:
    QWidget* owner_;
    QWidget* main_;
    QPointer<SearchWindow> search_;
    QPointer<CheatSearchWindow> cheat_;
    QPointer<CheatListWindow> cheatList_;
};

// The file prompts on their own, for tests to drive.
class QFileDialog;
class QCheckBox;
// The open prompt: all files, an existing one, with a read-only check box (returned in `box`).
QFileDialog* MakeOpenDialog(QWidget* owner, QCheckBox*& box);
// The save prompt: asks before replacing a file and refuses a folder that does not exist.
QFileDialog* MakeSaveDialog(QWidget* owner);
