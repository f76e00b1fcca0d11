// The editor's side of symbols and references: what the page, the address cell and the status bar
// ask of them, and the hooks the main commands call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct Editor;

// View > "Names In Operands" (on unless the second settings file says otherwise).
bool NamesInOperands();
// The "Label" column is shown while the image has names.
bool LabelColumnShown(Editor& ed);

// After an image was opened (`path`) or made (empty): the image's own names, then the symbol files
// remembered for it; the items that need an image.
void SymbolsImageChanged(Editor& ed, const std::string& path);

// The status text for the selected row: its name, a named target, the address a LUI pair builds.
std::string RowSymbolInfo(Editor& ed, int row);
// Shows it in the status bar on a selection change (only while names are loaded).
void ShowRowSymbolInfo(Editor& ed);

// The address a LUI or its partner at list position `position` builds.
std::optional<uint32_t> PairTargetAt(Editor& ed, uint32_t position);

struct Symbol;
// "lives (s32) = -1": the row's word (and the next, for 8-byte items) as the data name's type.
std::string TypedValueText(const Symbol& data, uint32_t address, uint32_t word, uint32_t next, uint32_t byteOrder);

// Edit > Name Address..., File > Export Symbols As..., View > Find Functions.
void DoNameAddress(Editor& ed);
void DoExportSymbols(Editor& ed);
void DoFindFunctions(Editor& ed);
// Edit > Names From Another Build...: names carried from another build or a signature file, drawn
// lighter and kept out of the names file until kept.
void DoNamesFromBuild(Editor& ed);
// The carried names shown, made typed names in the names file (one naming step); how many.
size_t CountCarriedNames(const Editor& ed);
size_t KeepCarriedNames(Editor& ed);
// Undo and redo take a naming step when it is the one waiting; true when one was taken.
bool NameStepWaiting(const Editor& ed, bool undo);
bool StepNameHistory(Editor& ed, bool undo);
// After an image was opened: the names typed into it before, from its names file.
void LoadTypedNames(Editor& ed, const std::string& imagePath);

// The address cell's text as a name or expression (with names loaded): the page moves there.
// false with the reason in the status bar.
bool GoToTyped(Editor& ed, const std::string& text);
