// The helpers that size and free an image's buffers.
#include "core/image/ImageState.h"

int FreeShit(ImageState& img) {
    img.hData.clear();
    img.hData.shrink_to_fit();
    img.ELFData.clear();
    img.ELFData.shrink_to_fit();
    img.ModData.clear();
    img.ModData.shrink_to_fit();
    img.Results.clear();
    img.Results.shrink_to_fit();
    img.crcBytes.clear();
    img.crcBytes.shrink_to_fit();
    img.ELFSize = 0;
    img.eModified = 0;
    img.State.reset();
    return 0;
}

size_t MarkArrayBytes(uint32_t imageSize, const ModeRecord& m) {
    size_t words = imageSize / EffectiveWordSize(m);
    // One more bit for a trailing partial word, so the last word of any image has its mark.
    if (imageSize % EffectiveWordSize(m)) ++words;
    return (words + 7) / 8;
}
