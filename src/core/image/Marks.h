// Bit arrays: the edit marks and search results of an image, a bit per word.
#pragma once
#include <cstdint>

struct ImageState;

void SetBitFlag(uint8_t* bits, uint32_t index, int value);
int GetBitFlag(const uint8_t* bits, uint32_t index);

// Edit marks and results with a range check: an index outside the array reads as clear.
void SetMark(ImageState& img, uint32_t offset);
bool IsMarked(const ImageState& img, uint32_t offset);
void ClearMarks(ImageState& img);
