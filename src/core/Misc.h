// Word access in three byte orders, bit arrays and the small text helpers.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageState;

uint32_t LoadHalfWord(const uint8_t* buf, uint32_t offset, uint32_t order);
uint32_t LoadWord(const uint8_t* buf, uint32_t offset, uint32_t order);
uint64_t LoadDoubleWord(const uint8_t* buf, uint32_t offset, uint32_t order);
int64_t StoreWord(uint8_t* buf, uint32_t offset, uint32_t value, uint32_t order);

void SetBitFlag(uint8_t* bits, uint32_t index, int value);
int GetBitFlag(const uint8_t* bits, uint32_t index);

char FilterHexChar(int c);
int isHex(const char* text);
char* ltrim(char* text);
char* rtrim(char* text);
char* trim(char* text);
int str_ucase(char* text);

// Bounds-checked forms over an image: bytes past the buffer read as 0 (an unknown byte
// order still reads as all ones); a word that ImageState::HoldsWord refuses is not stored.
uint32_t ImageWord(const ImageState& img, uint32_t offset);
bool StoreImageWord(ImageState& img, uint32_t offset, uint32_t value);
// Edit marks and results with a range check: an index outside the array reads as clear.
void SetMark(ImageState& img, uint32_t offset);
bool IsMarked(const ImageState& img, uint32_t offset);
void ClearMarks(ImageState& img);
bool IsResult(const ImageState& img, uint32_t offset);
