// A console's RAM as the code engines see it: bytes in the console's own order (little-endian on
// the PS2 and PS1, big-endian on the N64) at offsets from the RAM's first byte. An image, a save
// state and a running game each give one.
#pragma once
#include <cstdint>

class RamAccess {
  public:
    virtual ~RamAccess() = default;
    virtual uint32_t Size() const = 0;
    // Bytes [offset, offset + n) wholly inside Size(); false when they cannot be had now (a
    // running game that stopped answering), `out` then zero.
    virtual bool Read(uint32_t offset, uint8_t* out, uint32_t n) = 0;
    virtual void Write(uint32_t offset, const uint8_t* data, uint32_t n) = 0;
};
