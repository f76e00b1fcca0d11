// Shared between the editor's own sources only.
#pragma once
#include <cstdint>

#include "app/Editor.h"

ListMetrics CurrentListMetrics();
void BeginEdit(uint32_t param); // LSV_BEGINEDIT
void EndEdit(uint32_t param);   // LSV_ENDEDIT
