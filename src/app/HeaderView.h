// The header viewer: which stored header it offers and the rows it lists.
#pragma once
#include <string>
#include <vector>

#include "core/files/HeaderRows.h"

struct ImageState;

struct HeaderView {
    std::vector<std::string> choices; // drop-down items, fixed from the mode in force at open
    int choice = -1;                  // selected item; -1 while the drop-down is empty
    std::vector<HeaderRow> rows;      // the "Name" / "Value" list
};

// Fills the drop-down from the FileType in force and lists choice 0.
void OpenHeaderView(const ImageState& img, HeaderView& view);
// A new drop-down selection.
void ChooseHeader(const ImageState& img, HeaderView& view, int choice);

// Fill `list` for a drop-down position; a position with no header leaves it as it was. Return 0.
int PrintHeaders(const ImageState& img, std::vector<HeaderRow>& list, int choice);
int PrintEhdr(const ImageState& img, std::vector<HeaderRow>& list);
int PrintPhdr(const ImageState& img, std::vector<HeaderRow>& list);
int PrintShdrs(const ImageState& img, std::vector<HeaderRow>& list);
int PrintN64Header(const ImageState& img, std::vector<HeaderRow>& list);
