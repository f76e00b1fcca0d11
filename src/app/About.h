// The About dialog's text.
#pragma once

// Fixed, ending in the credit line.
const char* AboutText();
