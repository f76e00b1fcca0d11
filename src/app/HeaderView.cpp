#include "app/HeaderView.h"

#include "core/ImageState.h"
#include "core/Settings.h"

int PrintEhdr(std::vector<HeaderRow>& list) {
    list = ElfHeaderRows(Image);
    return 0;
}

int PrintPhdr(std::vector<HeaderRow>& list) {
    list = ProgramHeaderRows(Image);
    return 0;
}

int PrintShdrs(std::vector<HeaderRow>& list) {
    list = SectionHeaderRows(Image);
    return 0;
}

int PrintN64Header(std::vector<HeaderRow>& list) {
    list = N64HeaderRows(Image);
    return 0;
}

int PrintHeaders(std::vector<HeaderRow>& list, int choice) {
    if (Settings.CurrentMode.FileType == FT_N64ROM) return PrintN64Header(list);
    switch (choice) {
    case 0:
        return PrintEhdr(list);
    case 1:
        return PrintPhdr(list);
    case 2:
        return PrintShdrs(list);
    default:
        return 0;
    }
}

void OpenHeaderView(HeaderView& view) {
    view.choices = HeaderChoices(Image);
    view.choice = view.choices.empty() ? -1 : 0;
    view.rows.clear();
    PrintHeaders(view.rows, 0);
}

void ChooseHeader(HeaderView& view, int choice) {
    if (choice < 0 || choice >= int(view.choices.size())) return;
    view.choice = choice;
    PrintHeaders(view.rows, choice);
}
