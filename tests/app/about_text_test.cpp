// The About text as the dialog shows it: four paragraphs, the program named first, the credit last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/About.h"

namespace {

TEST(AboutDialog, FourParagraphsFromTheProgramToTheCredit) {
    const std::string text = AboutText();
    std::vector<std::string> paragraphs;
    for (size_t at = 0;;) {
        size_t end = text.find("\n\n", at);
        paragraphs.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0].rfind("ELF Vorpane reads and patches MIPS code", 0), 0u);
    EXPECT_NE(paragraphs[1].find("Double-click"), std::string::npos);
    EXPECT_EQ(paragraphs[3], "Written by game hackers for game hackers.");
    for (const std::string& p : paragraphs) {
        EXPECT_FALSE(p.empty());
        EXPECT_EQ(p.find('\n'), std::string::npos) << p; // the dialog wraps the lines itself
        EXPECT_NE(p.front(), ' ');
        EXPECT_NE(p.back(), ' ');
    }
}

} // namespace
