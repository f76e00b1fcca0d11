// Code lists applied to the editor's image: the file Apply Codes reads and a pasted block of code
// lines alike.
#pragma once
#include <string>

struct CodeList;
struct Editor;

// The list's plain writes as one step that undo takes back, each changed word marked as a
// committed edit would be. The report (the lines not applied and the counts) goes to a message box
// captioned `caption`: always, or only when a line was not applied, the counts then in the status bar.
enum class CodeReport { Always, WhenSkipped };
void ApplyCodesAsEdit(Editor& ed, const CodeList& list, const std::string& caption, CodeReport report);
