// References and LUI pairs in the image in force, and their text as Save Results and the command
// line write them.
#pragma once
#include "core/search/References.h"

#include <optional>
#include <vector>

class AtomicWriter;
struct ImageState;

std::vector<Reference> FindImageReferences(const ImageState& img, uint32_t target);
// The address a LUI or its partner at image offset `offset` builds.
std::optional<uint32_t> ImagePairAddress(const ImageState& img, uint32_t offset);
// The word a reference points at, read in the mode's byte order.
uint32_t ReferenceWord(const ImageState& img, const Reference& r);
// Each reference as a listing line of its word, a tab and its kind, CR LF.
void WriteReferences(const ImageState& img, AtomicWriter& out, const std::vector<Reference>& refs);
// To a file, as Save Results does: 1 when written (the message shown otherwise).
int PrintReferences(const ImageState& img, const char* path, const std::vector<Reference>& refs);
