// PCSX2 pnach output: the CRC the emulator picks a file by, the header and the patch lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/PnachCrc.h"

class AtomicWriter;


// The name the emulator looks for: "SERIAL_XXXXXXXX.pnach" when the ELF's file name is a disc
// serial ("SLUS_209.46" gives "SLUS-20946_XXXXXXXX.pnach"), else "XXXXXXXX.pnach".
std::string PnachFileName(uint32_t crc, const std::string& elfPath = "");

// The image's file name as the header lines show it: the path cut after its last '/', with
// control characters (which would end a line early) turned into '_'.
std::string PnachImageName(const std::string& path);

// The header: a comment naming the image and the number of words, then in an ELF mode (elfCrc
// not null) "gametitle=" and "// CRC XXXXXXXX", then the group line "[NAME]". CR LF line ends.
void PutPnachHeader(AtomicWriter& out, const std::string& imageName, uint32_t words, const uint32_t* elfCrc);
// "patch=1,EE,AAAAAAAA,word,VVVVVVVV" with A the address as the list shows it.
void PutPnachLine(AtomicWriter& out, uint32_t A, uint32_t V);
