// The editor's one undo history over the image in force.
#pragma once
#include <cstddef>
#include <vector>

#include "core/image/History.h"

struct Editor;

// Stores the writes as one undo step: words, marks, eModified and the redraw. Returns the number of
// writes stored.
size_t RecordEditStep(Editor& ed, const std::vector<WordWrite>& writes);
// Open, New and a mode change start a history of their own (the selection and the back list too).
void ClearEditHistory(Editor& ed);
// After a save: the saved point is the file now.
void MarkEditSaved(Editor& ed);
// Status part 0 "Modified", and the exports of the changes enabled from now on.
void ShowModified(Editor& ed);
// After an undo or redo: eModified and status part 0 as they were at the saved point, or
// "Modified" away from it.
void ShowHistoryState(Editor& ed);
