// The compressions save states use, bounded by the size their container states.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Codec {
    Store,
    Deflate, // raw, as zip and gzip hold it
    Zlib,
    Zstd,
    Xz,
    ZipLzma, // zip's LZMA: a 4-byte version and size, 5 property bytes, then the raw stream
};

const char* CodecName(Codec c);

// Decodes all of `in` into exactly `outSize` bytes at `out`; false, and why, for anything else
// (a stream that ends early, runs long or carries trailing bytes).
bool DecodeInto(Codec c, const uint8_t* in, size_t n, uint8_t* out, size_t outSize, std::string& why);

struct ByteSpan {
    const uint8_t* p;
    size_t n;
};

// The spans, back to back, compressed as one stream (ZipLzma is not written: its callers write Xz).
bool Encode(Codec c, const std::vector<ByteSpan>& in, std::vector<uint8_t>& out, std::string& why);

// CRC-32 of the spans back to back (zip and gzip).
uint32_t Crc32(const std::vector<ByteSpan>& in);
