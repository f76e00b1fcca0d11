// A scripted host and a fixed-size view for driving the editor without a toolkit.
#pragma once
#include "app/Process.h"
#include "app/Commands.h"
#include "app/Editor.h"
#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Menu.h"
#include "app/Page.h"
#include "core/image/Elf.h"
#include "core/image/Settings.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

struct ScriptedHost : Host {
    std::vector<std::pair<std::string, std::string>> messages; // text, caption
    std::vector<std::string> questions;
    std::deque<bool> answers;    // Yes/No; runs out as No
    std::deque<Answer> threeWay; // answers to Yes/No/Cancel questions first, then `answers`
    std::deque<std::optional<std::pair<std::string, uint32_t>>> opens; // path, read-only; nullopt cancels
    std::deque<std::optional<std::string>> saves;
    std::optional<std::pair<LogFont, uint32_t>> font;
    std::optional<uint32_t> color;
    int newFileCmd = 0;
    uint32_t newFileSize = 0;
    int userModeResult = 0;
    std::function<void()> onUserMode; // edits CurrentMode as the dialog would
    bool searchOpen = false;
    std::function<void(uint32_t)> jumpTo;
    int headerDialogs = 0, aboutDialogs = 0, saveprompts = 0, searchCloses = 0, searchRaises = 0;
    std::string clipboard;

    void Message(const std::string& text, const std::string& caption) override {
        messages.emplace_back(text, caption);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back(caption + ": " + text);
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    Answer AskYesNoCancel(const std::string& text, const std::string& caption) override {
        if (threeWay.empty()) return Host::AskYesNoCancel(text, caption);
        questions.push_back(caption + ": " + text);
        Answer a = threeWay.front();
        threeWay.pop_front();
        return a;
    }
    bool PromptOpen(std::string& path, uint32_t& readOnly) override {
        if (opens.empty() || !opens.front()) {
            if (!opens.empty()) opens.pop_front();
            return false;
        }
        path = opens.front()->first;
        readOnly = opens.front()->second;
        opens.pop_front();
        return true;
    }
    bool PromptSave(std::string& path) override {
        ++saveprompts;
        if (saves.empty() || !saves.front()) {
            if (!saves.empty()) saves.pop_front();
            return false;
        }
        path = *saves.front();
        saves.pop_front();
        return true;
    }
    std::vector<std::string> saveTitles; // of the prompts that said what they save
    bool PromptSaveTitled(std::string& path, const std::string& title, const std::string& suggested) override {
        saveTitles.push_back(title);
        return Host::PromptSaveTitled(path, title, suggested);
    }
    std::vector<std::string> suggestedNames; // of the prompts that suggested one
    bool PromptSaveAs(std::string& path, const std::string& suggested) override {
        suggestedNames.push_back(suggested);
        return PromptSave(path);
    }
    bool ChooseFont(LogFont& f, uint32_t& c) override {
        if (!font) return false;
        f = font->first;
        c = font->second;
        return true;
    }
    bool ChooseColor(uint32_t& c, std::array<uint32_t, 16>& custom) override {
        custom[0] = 0x123456; // the chooser may change the custom colours
        if (!color) return false;
        c = *color;
        return true;
    }
    int RunNewFileDialog(uint32_t& size) override {
        size = newFileSize;
        return newFileCmd;
    }
    int RunUserModeDialog() override {
        if (onUserMode) onUserMode();
        return userModeResult;
    }
    void RunHeaderDialog(const ImageState&) override { ++headerDialogs; }
    void RunAboutDialog() override { ++aboutDialogs; }
    void OpenSearchWindow(ImageState&, std::function<void(uint32_t)> j) override {
        searchOpen = true;
        jumpTo = std::move(j);
    }
    bool SearchWindowOpen() override { return searchOpen; }
    void RaiseSearchWindow() override { ++searchRaises; }
    std::deque<std::optional<size_t>> choices; // picks from ChooseItem's lists; nullopt cancels
    std::vector<std::vector<std::string>> offered;
    bool ChooseItem(const std::string&, const std::string&, const std::vector<std::string>& items,
                    size_t& index) override {
        offered.push_back(items);
        if (choices.empty() || !choices.front()) {
            if (!choices.empty()) choices.pop_front();
            return false;
        }
        index = *choices.front();
        choices.pop_front();
        return true;
    }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() override { return clipboard; }
    std::vector<std::pair<std::string, uint32_t>> newWindows; // path, read-only
    void OpenInNewWindow(const std::string& path, uint32_t readOnly) override {
        newWindows.emplace_back(path, readOnly);
    }
    void CloseSearchWindow() override {
        ++searchCloses;
        searchOpen = false;
    }
};

// A list `rows` rows high, 16-pixel rows under a 20-pixel header.
struct FixedView : View {
    int rows = 10;
    unsigned changes = 0;
    int notifications = 0;
    std::function<void()> onEditClosed; // what a real window's focus change triggers
    void Changed(Editor& ed, unsigned what) override {
        changes |= what;
        ++notifications;
        if ((what & VIEW_EDIT) && !ed.lvEditedItem.active && onEditClosed) onEditClosed();
    }
    ListMetrics Metrics() const { return {true, 20 + 16 * rows, 20, 16}; }
    // The list resized to `n` rows, as the window tells the editor.
    void SetRows(Editor& ed, int n) {
        rows = n;
        ListMeasured(ed, Metrics());
    }
};

// Fresh settings (no file), a fresh editor on a scripted host and a 10-row list.
class EditorTest : public ::testing::Test {
  protected:
    fixtures::TempDir tmp;
    Editor ed;
    ScriptedHost host;
    FixedView view;

    void SetUp() override {
        ResetState();
        INIFile = tmp.path("ELFVorpane.cfg").string();
        LoadProcessSettings();
        ResetEditor(ed);
        AttachEditor(ed, &host, &view);
        ListMeasured(ed, view.Metrics());
        InitMainWindow(ed);
    }
    void TearDown() override { AttachEditor(ed, nullptr, nullptr); }

    void Mode(uint32_t cmd) { MainCommand(ed, cmd); }
    // Writes `data` and opens it in the mode in force.
    std::string Open(const std::string& name, const fixtures::Bytes& data, uint32_t readOnly = 0) {
        std::string p = tmp.write(name, data);
        host.opens.push_back(std::make_pair(p, readOnly));
        MainCommand(ed, MNU_OPEN);
        return p;
    }
    // Words in the byte order of the mode in force.
    std::string Open(const std::string& name, const std::vector<uint32_t>& words) {
        uint32_t order = Settings.CurrentMode.ByteOrder;
        return Open(name, fixtures::WordsToBytes(words, order == 2 || order == 4 ? order : 1));
    }
    static std::vector<uint32_t> Counting(uint32_t n) {
        std::vector<uint32_t> w(n);
        for (uint32_t i = 0; i < n; ++i)
            w[i] = 0x1000 + i;
        return w;
    }
    void Edit(int row, int column) { BeginEdit(ed, uint32_t(row), uint32_t(column)); }
    void Type(const std::string& text) { ed.EditBoxText = text; }
};
