// The header viewer's choices and rows for the image in force.
#include "app/Process.h"
#include "app/HeaderView.h"

#include "core/image/ImageState.h"
#include "core/files/SaveStates.h"
#include "core/image/Settings.h"

int PrintEhdr(const ImageState& img, std::vector<HeaderRow>& list) {
    list = ElfHeaderRows(img);
    return 0;
}

int PrintPhdr(const ImageState& img, std::vector<HeaderRow>& list) {
    list = ProgramHeaderRows(img);
    return 0;
}

int PrintShdrs(const ImageState& img, std::vector<HeaderRow>& list) {
    list = SectionHeaderRows(img);
    return 0;
}

int PrintN64Header(const ImageState& img, std::vector<HeaderRow>& list) {
    list = N64HeaderRows(img);
    return 0;
}

int PrintHeaders(const ImageState& img, std::vector<HeaderRow>& list, int choice) {
    if (img.mode().FileType == FT_N64ROM) return PrintN64Header(img, list);
    if (IsStateFileType(img.mode().FileType)) { // the state's own rows, read-only
        list = HeaderRowsFor(img, choice);
        return 0;
    }
    switch (choice) {
    case 0:
        return PrintEhdr(img, list);
    case 1:
        return PrintPhdr(img, list);
    case 2:
        return PrintShdrs(img, list);
    default:
        return 0;
    }
}

void OpenHeaderView(const ImageState& img, HeaderView& view) {
    view.choices = HeaderChoices(img);
    view.choice = view.choices.empty() ? -1 : 0;
    view.rows.clear();
    PrintHeaders(img, view.rows, 0);
}

void ChooseHeader(const ImageState& img, HeaderView& view, int choice) {
    if (choice < 0 || choice >= int(view.choices.size())) return;
    view.choice = choice;
    PrintHeaders(img, view.rows, choice);
}
