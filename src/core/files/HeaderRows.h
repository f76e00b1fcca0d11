// The rows the header viewer shows (name, value), also printed by `vorpane-cli headers`.
#pragma once
#include <string>
#include <vector>

struct ImageState;

struct HeaderRow {
    std::string name, value; // a separator row has both empty
};

std::vector<HeaderRow> ElfHeaderRows(const ImageState& img);
std::vector<HeaderRow> ProgramHeaderRows(const ImageState& img);
std::vector<HeaderRow> SectionHeaderRows(const ImageState& img);
std::vector<HeaderRow> N64HeaderRows(const ImageState& img);

// Drop-down choices by the image's FileType, and the rows of choice `index` (an N64 ROM mode
// always shows its ROM header; a choice outside the list gives no rows).
std::vector<std::string> HeaderChoices(const ImageState& img);
std::vector<HeaderRow> HeaderRowsFor(const ImageState& img, int index);
