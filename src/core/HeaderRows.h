// The rows the header viewer shows (name, value), also printed by `vorpane-cli headers`.
#pragma once
#include <string>
#include <vector>

struct HeaderRow {
    std::string name, value; // a separator row has both empty
};

std::vector<HeaderRow> ElfHeaderRows();
std::vector<HeaderRow> ProgramHeaderRows();
std::vector<HeaderRow> SectionHeaderRows();
std::vector<HeaderRow> N64HeaderRows();

// Drop-down choices by the FileType in force, and the rows of choice `index` (an N64 ROM mode
// always shows its ROM header; a choice outside the list gives no rows).
std::vector<std::string> HeaderChoices();
std::vector<HeaderRow> HeaderRowsFor(int index);
