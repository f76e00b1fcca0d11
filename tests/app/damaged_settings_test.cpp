// Damaged settings files: the editor starts usable on every one of them, both windows land on a
// screen, and a run that changes nothing writes the file back as it was read.
#include "main_fakes.h"

#include "app/HeaderView.h"
#include "app/Placement.h"
#include "app/Search.h"
#include "app/UserMode.h"
#include "core/image/ImageState.h"
#include "core/image/Marks.h"
#include "disasm/Disassemble.h"

#include <climits>
#include <cstring>
#include <functional>

using fixtures::Bytes;

namespace {

void Put32(Bytes& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[o + size_t(i)] = uint8_t(v >> (8 * i));
}

// Field offsets of the settings file, and inside a ModeRecord.
constexpr size_t kFace = 0x1C, kMainWidth = 0x8C, kMainPlacement = 0x98, kSearchWidth = 0xC4,
                 kSearchPlacement = 0xD0, kStyle = 0xFC, kAlign = 0x100, kMode = 0x104, kCustom1 = 0x124,
                 kCustom2 = 0x144;
constexpr size_t kWordSize = 4, kFileType = 8, kLanguage = 12, kHeaderSize = 16, kByteOrder = 28;

// Width, height, size type and placement rectangle of one window.
void PutWindow(Bytes& b, size_t width, size_t placement, uint32_t w, uint32_t h, uint32_t type, int32_t left,
               int32_t top, int32_t right, int32_t bottom) {
    Put32(b, width, w);
    Put32(b, width + 4, h);
    Put32(b, width + 8, type);
    Put32(b, placement + 28, uint32_t(left));
    Put32(b, placement + 32, uint32_t(top));
    Put32(b, placement + 36, uint32_t(right));
    Put32(b, placement + 40, uint32_t(bottom));
}

using Damage = std::function<void(Bytes&)>;
struct Case {
    const char* name;
    Damage damage;
};

void AllModes(Bytes& b, size_t field, uint32_t v) {
    for (size_t m : {kMode, kCustom1, kCustom2})
        Put32(b, m + field, v);
}

const Case kCases[] = {
    {"style 0", [](Bytes& b) { Put32(b, kStyle, 0); }},
    {"style FFFFFFFF", [](Bytes& b) { Put32(b, kStyle, 0xFFFFFFFF); }},
    {"word size 0", [](Bytes& b) { AllModes(b, kWordSize, 0); }},
    {"word size FFFFFFFF", [](Bytes& b) { AllModes(b, kWordSize, 0xFFFFFFFF); }},
    {"byte order 3", [](Bytes& b) { AllModes(b, kByteOrder, 3); }},
    {"file type 80", [](Bytes& b) { AllModes(b, kFileType, 0x80); }},
    {"language 0", [](Bytes& b) { AllModes(b, kLanguage, 0); }},
    {"header size FFFFFFFF", [](Bytes& b) { AllModes(b, kHeaderSize, 0xFFFFFFFF); }},
    {"align 5", [](Bytes& b) { Put32(b, kAlign, 5); }},
    {"main off screen",
     [](Bytes& b) { PutWindow(b, kMainWidth, kMainPlacement, 700, 500, 0, 90000, 80000, 90700, 80500); }},
    {"main negative",
     [](Bytes& b) { PutWindow(b, kMainWidth, kMainPlacement, 700, 500, 0, -90000, -80000, -89300, -79500); }},
    {"main huge",
     [](Bytes& b) {
         PutWindow(b, kMainWidth, kMainPlacement, 0xFFFFFFFF, 0xFFFFFFFF, 2, INT_MIN, INT_MIN, INT_MAX,
                   INT_MAX);
     }},
    {"main inverted",
     [](Bytes& b) { PutWindow(b, kMainWidth, kMainPlacement, 5, 7, 0xFFFFFFFF, 500, 400, 100, 50); }},
    {"search off screen",
     [](Bytes& b) { PutWindow(b, kSearchWidth, kSearchPlacement, 400, 300, 0, 90000, 80000, 90400, 80300); }},
    {"search negative",
     [](Bytes& b) {
         PutWindow(b, kSearchWidth, kSearchPlacement, 400, 300, 1, -90000, -80000, -89600, -79700);
     }},
    {"search huge",
     [](Bytes& b) {
         PutWindow(b, kSearchWidth, kSearchPlacement, 0x80000000, 0x80000000, 2, INT_MIN, 0, INT_MAX,
                   INT_MAX);
     }},
    {"face without terminator", [](Bytes& b) { std::memset(b.data() + kFace, 'W', 32); }},
    {"font extremes",
     [](Bytes& b) {
         Put32(b, 0x00, 0x80000000); // height
         Put32(b, 0x04, 0x7FFFFFFF); // width
         Put32(b, 0x10, 0xFFFFFFFF); // weight
     }},
    {"0 bytes", [](Bytes& b) { b.clear(); }},
    {"1 byte", [](Bytes& b) { b.resize(1); }},
    {"355 bytes", [](Bytes& b) { b.resize(355); }},
    {"4096 bytes", [](Bytes& b) { b.resize(4096, 0xA5); }},
};

// Every damage of the table at once.
void Everything(Bytes& b) {
    for (const Case& c : kCases)
        if (c.name[0] < '0' || c.name[0] > '9') c.damage(b); // not the length cases
}

const std::vector<WinRect> kScreens = {{0, 0, 1920, 1050}, {-1280, 100, 1280, 1000}};

bool OnAScreen(const WinRect& r) {
    for (const WinRect& s : kScreens)
        if (r.w >= kMinWindowWidth / 2 && r.h >= kMinWindowHeight / 2 && r.x >= s.x && r.y >= s.y &&
            int64_t(r.x) + r.w <= int64_t(s.x) + s.w && int64_t(r.y) + r.h <= int64_t(s.y) + s.h)
            return true;
    return false;
}

// An ELF with one code section at 0x00100000 (file offset 0x100), entry at its start, which also
// makes sense read as a raw dump.
Bytes GameElf() {
    Bytes data(0x200, 0);
    for (uint32_t i = 0; i < 0x40; ++i)
        fixtures::PutWord(data, 0x100 + 4 * i, 0x24020000 + i, 1);
    return fixtures::MakeElf(0x00100000, {{1, 0x6, 0x00100000, 0x100, 0x100}}, data);
}

class DamagedSettings : public EditorTest {
  protected:
    // The file a first start writes, then damaged.
    Bytes Damaged(const Damage& d) {
        SettingsBytes good = EncodeSettings(Defaults);
        Bytes b(good.begin(), good.end());
        d(b);
        return b;
    }
    // What the file holds once read: its first 356 bytes, zero past a short file.
    static SettingsBytes AsRead(const Bytes& b) {
        SettingsBytes s{};
        std::memcpy(s.data(), b.data(), std::min(b.size(), s.size()));
        return s;
    }
    // A start on `file` as the editor makes it.
    void StartOn(const Bytes& file) {
        AttachEditor(ed, nullptr, nullptr);
        ResetState();
        INIFile = tmp.write("ELFVorpane.cfg", file);
        LoadProcessSettings();
        ResetEditor(ed);
        AttachEditor(ed, &host, &view);
        InitMainWindow(ed);
    }
    SettingsBytes WrittenBack() {
        Bytes b = fixtures::ReadFile(INIFile);
        SettingsBytes s{};
        EXPECT_EQ(b.size(), s.size());
        std::memcpy(s.data(), b.data(), std::min(b.size(), s.size()));
        return s;
    }
    int Checked(std::initializer_list<uint32_t> ids) {
        int n = 0;
        for (uint32_t id : ids)
            n += MenuChecked(ed, id);
        return n;
    }
    // Everything the editor does without changing a setting.
    void Work() {
        Open("game.elf", GameElf());
        if (ed.Image.ELFSize == 0) return; // refused, its reason shown; the editor goes on
        EXPECT_LE(ed.ListRows.size(), size_t(view.rows));
        for (const ListRow& r : ed.ListRows)
            EXPECT_FALSE(r.text[2].empty());
        Edit(0, 1);
        Type("27BDFFF0");
        EditBoxKey(ed, EditKey::Enter);
        EditBoxKey(ed, EditKey::F3);
        Type("nop");
        EditBoxKey(ed, EditKey::Enter);
        EditBoxKey(ed, EditKey::Escape);
        ListKeyDown(ed, ListKey::PageDown);
        MainWheel(ed, -120, false, true, 3);
        for (int r = 0; r < int(ed.ListRows.size()); ++r) {
            uint32_t text, back;
            RowColors(ed, r, text, back);
        }
        SearchWindowState search;
        CreateSearchWindow(ed.Image, search);
        for (int k = 0; k < int(search.kinds.size()); ++k) {
            SelectSearchKind(search, k);
            SearchPressed(ed.Image, search, "2402", "FFFF", [](const std::string&, const std::string&) {});
            for (size_t r = 0; r < search.rows.size(); ++r)
                ResultCellText(ed.Image, search, r, 2);
        }
        HeaderView headers;
        OpenHeaderView(ed.Image, headers);
        ChooseHeader(ed.Image, headers, 2);
        for (const ModeRecord& m : Settings.CustomModes) {
            UserModeForm form = OpenUserMode(m);
            for (int pos : {form.fileType, form.language, form.byteOrder})
                EXPECT_TRUE(pos >= -1 && pos <= 2);
        }
        host.saves.push_back(tmp.path("codes.txt").string());
        MainCommand(ed, MNU_CODES_PS2);
        host.saves.push_back(tmp.path("page.txt").string());
        MainCommand(ed, MNU_SAVEPAGE);
    }
};

} // namespace

// Nothing is repaired on read, the menus show what is in force, both windows start on a screen,
// the editor works, and closing writes the file back byte for byte.
TEST_F(DamagedSettings, EveryFieldAtItsWorstStartsUsableAndIsKept) {
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    cases.push_back({"everything at once", Everything});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = Damaged(c.damage);
        StartOn(file);
        EXPECT_EQ(EncodeSettings(Settings), AsRead(file));

        EXPECT_TRUE(MenuEnabled(ed, MNU_OPEN) && MenuEnabled(ed, MNU_NEW));
        EXPECT_LE(Checked({MNU_PS2_ELF, MNU_PS2_RAM, MNU_N64_ROM, MNU_N64_RAM_LE, MNU_N64_RAM_BE,
                           MNU_N64_PJ64, MNU_PS1_ELF, MNU_PS1_RAM, MNU_CUSTOM1, MNU_CUSTOM2}),
                  1);
        EXPECT_EQ(Checked({MNU_REGS_DOLLAR_LOWER, MNU_REGS_DOLLAR_UPPER, MNU_REGS_UPPER, MNU_REGS_NUMBERED}),
                  1);
        StartPlacement main = RestorePlacement(Settings.MainHeight, Settings.MainWidth, Settings.MainSizeType,
                                               Settings.MainPlacement, kScreens, 714, 523, 30);
        StartPlacement search = SearchStartPlacement(kScreens, 520, 440, 30);
        EXPECT_TRUE(OnAScreen(main.rect))
            << main.rect.x << "," << main.rect.y << " " << main.rect.w << "x" << main.rect.h;
        EXPECT_TRUE(OnAScreen(search.rect))
            << search.rect.x << "," << search.rect.y << " " << search.rect.w << "x" << search.rect.h;

        Work();
        ASSERT_TRUE(MainClose(ed, true));
        EXPECT_EQ(WrittenBack(), AsRead(file));
    }
}

// The rows show what the menus claim: an unknown style as the first style, and operands aligned
// exactly while "Align Ops/Regs" is checked.
TEST_F(DamagedSettings, RowsFollowWhatTheMenusShow) {
    std::vector<uint32_t> words = Counting(16);
    words[0] = 0x27BDFFF0; // ADDIU sp, sp, FFF0
    auto firstRow = [&](const Damage& d) {
        StartOn(Damaged(d));
        Mode(MNU_PS2_RAM);
        Open("dump.bin", words);
        return ed.ListRows.at(0).text[2];
    };
    const std::string plain = firstRow([](Bytes&) {});
    for (uint32_t style : {0u, 516u, 521u, 0xFFFFFFFFu}) {
        EXPECT_EQ(firstRow([style](Bytes& b) { Put32(b, kStyle, style); }), plain) << style;
        EXPECT_TRUE(MenuChecked(ed, MNU_REGS_DOLLAR_LOWER));
    }
    const std::string unaligned = firstRow([](Bytes& b) { Put32(b, kAlign, 0); });
    EXPECT_NE(unaligned, plain);
    for (uint32_t align : {5u, 3u, 0x80000000u}) {
        EXPECT_EQ(firstRow([align](Bytes& b) { Put32(b, kAlign, align); }), unaligned) << align;
        EXPECT_FALSE(MenuChecked(ed, MNU_ALIGN));
        MainCommand(ed, MNU_ALIGN); // one press aligns, as the mark it gains says
        ShowPage(ed);
        EXPECT_EQ(ed.ListRows.at(0).text[2], plain);
    }
    EXPECT_EQ(firstRow([](Bytes& b) { Put32(b, kAlign, 0xFFFFFFFF); }), plain);
    EXPECT_TRUE(MenuChecked(ed, MNU_ALIGN));
}

// Damaged modes in force: marks, edits and searches stay inside their arrays, and a mode chosen
// from the menu brings back a working editor whose other settings are written back untouched.
TEST_F(DamagedSettings, DamagedModesStaySafeAndAChosenModeWorks) {
    Bytes file = Damaged(Everything);
    StartOn(file);
    EXPECT_EQ(Settings.CurrentMode.HeaderSize, 0xFFFFFFFFu);
    Open("game.elf", GameElf());
    EXPECT_EQ(ed.Image.ELFSize, 0u);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().first, "Header length greater than file size. WTF? (LoadFile,1)");

    // The same damage without the header: a raw image read in an unknown byte order.
    Bytes readable = file;
    AllModes(readable, kHeaderSize, 0);
    StartOn(readable);
    Open("game.elf", GameElf());
    ASSERT_GT(ed.Image.ELFSize, 0x200u);
    ASSERT_FALSE(ed.ListRows.empty());
    EXPECT_EQ(ed.ListRows[0].text[1], "FFFFFFFF");
    EXPECT_EQ(ed.ListRows[0].text[2], kUnknownInstruction);
    EXPECT_EQ(GetMenuState(ed, MNU_HEADERS), MS_GREYED);
    Bytes before = ed.Image.ELFData;
    Edit(3, 1);
    Type("12345678");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    Edit(3, 2);
    Type("nop"); // no processor to assemble for
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(ed.Image.ELFData, before); // nor a known order to store a word in
    SearchWindowState search;
    CreateSearchWindow(ed.Image, search);
    EXPECT_TRUE(search.kinds.empty());
    ASSERT_TRUE(MainClose(ed, true));
    EXPECT_EQ(WrittenBack(), AsRead(readable));

    // Choosing a mode: the list, edits, marks and Save work again.
    StartOn(file);
    Mode(MNU_PS2_RAM);
    std::string path = Open("dump.bin", Counting(16));
    ASSERT_EQ(ed.Image.ELFSize, 64u);
    EXPECT_EQ(ed.ListRows.at(2).text[1], "00001002");
    Edit(2, 1);
    Type("0000ABCD");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_TRUE(IsMarked(ed.Image, 8));
    EXPECT_FALSE(IsMarked(ed.Image, 4));
    MainCommand(ed, MNU_SAVE);
    EXPECT_EQ(fixtures::ReadFile(path)[8], 0xCD);
    ASSERT_TRUE(MainClose(ed, true));
    SettingsBytes expected = AsRead(file);
    SettingsBytes mode = EncodeSettings(Settings);
    std::copy(mode.begin() + kMode, mode.begin() + kCustom1, expected.begin() + kMode);
    EXPECT_EQ(WrittenBack(), expected);
    EXPECT_EQ(DecodeSettings(expected.data(), expected.size()).CurrentMode, SysVars[MODE_PS2_RAM]);
}

// Marks under a word size the image was not opened with (a custom mode picked after the open)
// stay inside the mark array.
TEST_F(DamagedSettings, WordSizeChangedAfterOpenKeepsMarksInRange) {
    Bytes file = Damaged([](Bytes& b) {
        Put32(b, kCustom1 + kWordSize, 1);
        Put32(b, kCustom1 + kFileType, 1);
    });
    StartOn(file);
    Mode(MNU_PS2_RAM);
    Open("dump.bin", Counting(64));
    ASSERT_EQ(ed.Image.ModData.size(), 8u);
    MainCommand(ed, MNU_CUSTOM1); // closed without "Set": Custom 1 in force, one mark bit per byte
    ASSERT_EQ(Settings.CurrentMode.WordSize, 1u);
    JumpTo(ed, 0xF0);
    Edit(2, 1); // offset 0xF8: mark bit 0xF8, past the 64 bits there are
    Type("11111111");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_EQ(ed.Image.ModData, Bytes(8, 0));
    JumpTo(ed, 0);
    Edit(1, 1); // offset 4: bit 4, inside
    Type("22222222");
    EditBoxKey(ed, EditKey::Enter);
    EditBoxKey(ed, EditKey::Escape);
    EXPECT_TRUE(IsMarked(ed.Image, 4));
    host.saves.push_back(tmp.path("changes.txt").string());
    MainCommand(ed, MNU_SAVECHANGES);
    EXPECT_EQ(fixtures::ReadText(tmp.path("changes.txt")).substr(0, 17), "00000004 22222222");
}

// A file too short to hold the colours leaves text and background both black: the rows still show.
TEST_F(DamagedSettings, RowsStayReadableWhateverTheColours) {
    struct {
        const char* name;
        Damage damage;
        uint32_t text; // expected text colour of the unedited rows, then of the edited row
        uint32_t edited;
    } cases[] = {
        {"0 bytes", [](Bytes& b) { b.clear(); }, 0xFFFFFF, 0xFFFFFF},
        {"1 byte", [](Bytes& b) { b.resize(1); }, 0xFFFFFF, 0xFFFFFF},
        {"white on white",
         [](Bytes& b) {
             Put32(b, 0x3C, 0xFFFFFF);
             Put32(b, 0x44, 0xFFFFFF);
         },
         0x000000, 0x000000},
        {"same but the unused byte",
         [](Bytes& b) {
             Put32(b, 0x40, 0x7F202020);
             Put32(b, 0x48, 0x00202020);
         },
         0x000000, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(Damaged(c.damage));
        Mode(MNU_PS2_RAM);
        Open("dump.bin", Counting(16));
        SetMark(ed.Image, 4);
        uint32_t text, back;
        RowColors(ed, 0, text, back);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(back, Settings.BackColor);
        RowColors(ed, 1, text, back);
        EXPECT_EQ(text, c.edited);
        EXPECT_EQ(back, Settings.EditedBackColor);
    }
}
