// The one sink the core's messages go to.
#include "core/image/Messages.h"

#include <cstdio>

static MessageSink gSink;

void SetMessageSink(MessageSink sink) { gSink = std::move(sink); }

void ShowMessage(const std::string& text, const std::string& caption) {
    if (gSink)
        gSink(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}
