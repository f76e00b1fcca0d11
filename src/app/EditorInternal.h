// Shared between the editor's own sources only.
#pragma once
#include <cstdint>
#include <string>

#include "app/InPlaceEdit.h"
#include "app/MainCommands.h"
#include "app/Page.h"

ListMetrics CurrentListMetrics(Editor& ed);
bool HasImage(const Editor& ed); // the items that need an image
Host& TheHost(Editor& ed);       // the attached host, or one that answers no to everything
// "Save before exit?" before unsaved changes are dropped: false when the image must stay.
bool OfferSave(Editor& ed, bool closing = false);
void BeginEdit(Editor& ed, uint32_t param); // LSV_BEGINEDIT
void EndEdit(Editor& ed, uint32_t param);   // LSV_ENDEDIT

// A built-in mode that can read `path` when the mode in force cannot (cmd 0 for none), with the
// question to ask.
struct ModeOffer {
    uint32_t cmd = 0;
    std::string question;
};
ModeOffer OfferedMode(Editor& ed, const std::string& path);
