// Words in the three byte orders, raw and bounds-checked over an image.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageState;

uint32_t LoadHalfWord(const uint8_t* buf, uint32_t offset, uint32_t order);
uint32_t LoadWord(const uint8_t* buf, uint32_t offset, uint32_t order);
int64_t StoreWord(uint8_t* buf, uint32_t offset, uint32_t value, uint32_t order);

// Bounds-checked forms over an image: bytes past the buffer read as 0 (an unknown byte
// order still reads as all ones); a word that ImageState::HoldsWord refuses is not stored.
uint32_t ImageWord(const ImageState& img, uint32_t offset);
