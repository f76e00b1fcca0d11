// Undo and redo over the image in force: words, marks, the saved point and the original words.
#include "core/image/Edit.h"
#include "core/image/History.h"
#include "core/files/ImageFiles.h"
#include "core/image/ImageState.h"
#include "core/image/Messages.h"
#include "core/image/WordAccess.h"
#include "core/image/Marks.h"
#include "core/image/Settings.h"
#include "fixtures/CoreTest.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class HistoryTest : public fixtures::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::vector<uint32_t> start(16);
        for (uint32_t i = 0; i < 16; ++i)
            start[i] = 0x1000 + i;
        fixtures::FreshImage(ModeCommand(MODE_PS2_RAM), start); // PS2 RAM
    }
    // Words at 0, 4, 8, 12 and whether each is marked, as "word*" for a marked one.
    static std::vector<std::string> Rows(uint32_t first = 0, uint32_t n = 4) {
        std::vector<std::string> r;
        for (uint32_t p = first; p < first + 4 * n; p += 4)
            r.push_back(std::to_string(WordAtPosition(Image, p)) + (IsMarked(Image, p) ? "*" : ""));
        return r;
    }
    using V = std::vector<std::string>;
    ImageWords words{Image};
    History h{words};
};

TEST_F(HistoryTest, UndoRedoPutBackWordsAndMarks) {
    SetMark(Image, 8); // marked before the step: undo keeps it marked
    V before = Rows();
    ASSERT_EQ(h.Apply({{0, 7}, {8, 9}, {0, 5}}), 3u);
    V after = Rows();
    EXPECT_EQ(after, (V{"5*", "4097", "9*", "4099"}));
    EXPECT_FALSE(h.AtSavedPoint());

    ASSERT_TRUE(h.Undo()); // the two writes of position 0 undone in reverse
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(h.AtSavedPoint());
    EXPECT_FALSE(h.Undo());
    ASSERT_TRUE(h.Redo());
    EXPECT_EQ(Rows(), after);
    EXPECT_FALSE(h.Redo());
    EXPECT_EQ(h.Original(0), 0x1000u);
    EXPECT_EQ(h.Original(4), std::nullopt);
}

TEST_F(HistoryTest, NothingChangedRecordsNoStep) {
    // Outside the image, and a word rewritten with the mark it already has.
    SetMark(Image, 4);
    EXPECT_EQ(h.Apply({{64, 1}, {0xFFFFFFFE, 1}, {4, 0x1001}}), 1u);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.AtSavedPoint());
    // An unchanged word newly marked is a step: undo clears the mark.
    EXPECT_EQ(h.Apply({{0, 0x1000}}), 1u);
    EXPECT_TRUE(IsMarked(Image, 0));
    h.Undo();
    EXPECT_FALSE(IsMarked(Image, 0));
}

TEST_F(HistoryTest, SavedPointAcrossUndoAndSave) {
    h.Apply({{0, 1}});
    h.Apply({{4, 2}});
    ClearMarks(Image); // as a save does
    h.MarkSaved();
    EXPECT_TRUE(h.AtSavedPoint());
    EXPECT_EQ(h.Original(0), std::nullopt); // the file now holds the changes

    // Past the save: modified again, and the words that now differ from the file are marked.
    h.Undo();
    EXPECT_FALSE(h.AtSavedPoint());
    EXPECT_EQ(Rows(), (V{"1", "4097*", "4098", "4099"}));
    h.Undo();
    EXPECT_EQ(Rows(), (V{"4096*", "4097*", "4098", "4099"}));
    EXPECT_EQ(h.Original(4), 2u);
    h.Redo();
    h.Redo(); // back at the save: nothing differs, nothing marked
    EXPECT_TRUE(h.AtSavedPoint());
    EXPECT_EQ(Rows(), (V{"1", "2", "4098", "4099"}));

    // A new step after undoing past the save: the saved state cannot come back.
    h.Undo();
    h.Apply({{12, 3}});
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.AtSavedPoint());
    h.Undo();
    EXPECT_FALSE(h.AtSavedPoint());
}

TEST_F(HistoryTest, RestoreOriginalIsAStep) {
    h.Apply({{0, 1}, {4, 2}});
    h.Apply({{4, 3}});
    SetMark(Image, 12); // marked without a change (a commit outside the history)
    auto writes = h.RestoreWrites(0, 12);
    ASSERT_EQ(writes.size(), 3u);
    h.Apply(writes);
    EXPECT_EQ(Rows(), (V{"4096", "4097", "4098", "4099"}));
    h.Undo();
    EXPECT_EQ(Rows(), (V{"1*", "3*", "4098", "4099*"}));
}

TEST_F(HistoryTest, ClearForgetsSteps) {
    h.Apply({{0, 1}});
    h.Clear();
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.AtSavedPoint());
    EXPECT_EQ(h.Original(0), std::nullopt);
    EXPECT_EQ(h.StepCount(), 0u);
}

TEST_F(HistoryTest, WordsGoInTheModesByteOrder) {
    using B = std::vector<uint8_t>;
    for (auto [mode, bytes] : std::vector<std::pair<uint32_t, B>>{{769, {0x78, 0x56, 0x34, 0x12}},
                                                                  {772, {0x12, 0x34, 0x56, 0x78}},
                                                                  {0, {0x34, 0x12, 0x78, 0x56}}}) {
        SelectBuiltinMode(mode ? mode : 772, Image.Mode);
        if (!mode) Image.Mode.ByteOrder = BO_V64;
        const uint32_t before = WordAtPosition(Image, 0);
        h.Apply({{0, 0x12345678}, {4, 0x12345678}});
        EXPECT_EQ(B(Image.ELFData.begin(), Image.ELFData.begin() + 4), bytes) << mode;
        h.Undo(); // the whole step at once
        EXPECT_EQ(WordAtPosition(Image, 0), before) << mode;
        h.Redo();
        EXPECT_EQ(B(Image.ELFData.begin() + 4, Image.ELFData.begin() + 8), bytes) << mode;
        h.Clear();
    }
    Image.Mode.ByteOrder = 0; // unknown: nothing can be stored
    EXPECT_EQ(h.Apply({{4, 1}}), 0u);
}

TEST_F(HistoryTest, ElfModeWritesThroughCodeSections) {
    SelectBuiltinMode(ModeCommand(MODE_PS2_ELF), Image.Mode);
    fixtures::Bytes data(0x2000, 0);
    fixtures::TempDir dir;
    auto path = dir.write(
        "a.elf", fixtures::MakeElf(0x00100000, {{0, 0, 0, 0, 0}, {1, 6, 0x00100000, 0x1000, 0x100}}, data));
    SetMessageSink([](const std::string&, const std::string&) {});
    ASSERT_TRUE(OpenImage(Image, path, 0));
    SetMessageSink({});
    EXPECT_EQ(h.Apply({{0x00100010, 0xAB}, {0x1010, 1}, {0x00100100, 1}}),
              1u); // offsets and past the end skipped
    EXPECT_EQ(LoadWord(Image.ELFData.data(), 0x1010, 1), 0xABu);
    EXPECT_TRUE(IsMarked(Image, 0x1010));
    h.Undo();
    EXPECT_EQ(LoadWord(Image.ELFData.data(), 0x1010, 1), 0u);
    EXPECT_FALSE(IsMarked(Image, 0x1010));
}

} // namespace

// Steps of every size in any order, repeats within a step and a save among them, against a plain
// model: the original of a word is what it held when first changed since the open or save.
TEST_F(HistoryTest, OriginalsAndUndoOfManyStepsMatchAPlainModel) {
    const uint32_t words = 4096;
    fixtures::PutImage(fixtures::Bytes(4 * words, 0));
    std::vector<uint32_t> model(words, 0);
    std::vector<bool> marks(words, false);
    std::map<uint32_t, uint32_t> originals;
    uint32_t x = 7;
    auto next = [&] { return (x = x * 1103515245 + 12345) >> 8; };
    std::vector<uint32_t> before30;
    for (int step = 0; step < 60; ++step) {
        if (step == 30) before30 = model;
        if (step == 40) {
            h.MarkSaved();
            originals.clear();
            ClearMarks(Image);
            marks.assign(words, false);
        }
        const size_t n = step % 7 == 0 ? 3000 : 1 + next() % 40;
        std::vector<WordWrite> writes;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t w = next() % (words + 8); // a few past the end
            writes.push_back({4 * w, next() % 3, next() % 4 != 0});
            if (w >= words || (model[w] == writes.back().word && marks[w] == writes.back().mark)) continue;
            originals.try_emplace(4 * w, model[w]);
            model[w] = writes.back().word;
            marks[w] = writes.back().mark;
        }
        h.Apply(writes);
        for (uint32_t w = 0; w < words; ++w) {
            ASSERT_EQ(WordAtPosition(Image, 4 * w), model[w]) << step;
            ASSERT_EQ(IsMarked(Image, 4 * w), marks[w]) << step;
            auto it = originals.find(4 * w);
            ASSERT_EQ(h.Original(4 * w), it == originals.end() ? std::nullopt : std::optional(it->second))
                << step << " " << w;
        }
    }
    for (int i = 0; i < 30; ++i) // back past the save
        ASSERT_TRUE(h.Undo());
    for (uint32_t w = 0; w < words; ++w)
        ASSERT_EQ(WordAtPosition(Image, 4 * w), before30[w]);
    while (h.Redo()) {
    }
    for (uint32_t w = 0; w < words; ++w)
        ASSERT_EQ(WordAtPosition(Image, 4 * w), model[w]);
}
