// Placeholder until the instruction rows land.
#include "disasm/InsnTable.h"

std::span<const InsnRow> InsnRows() { return {}; }
