// Placeholder so the library exists before the windows do.
const char* VorpaneUiName() { return "ELF Vorpane v1.01"; }
