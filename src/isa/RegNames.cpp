// The register names of the three processors, one table per register file.
#include "isa/RegNames.h"

// clang-format off
const char* const MIPSGPRnames[128] = {
    "$zero", "$at", "$v0", "$v1", "$a0", "$a1", "$a2", "$a3",
    "$t0", "$t1", "$t2", "$t3", "$t4", "$t5", "$t6", "$t7",
    "$s0", "$s1", "$s2", "$s3", "$s4", "$s5", "$s6", "$s7",
    "$t8", "$t9", "$k0", "$k1", "$gp", "$sp", "$s8", "$ra",
    "$ZERO", "$AT", "$V0", "$V1", "$A0", "$A1", "$A2", "$A3",
    "$T0", "$T1", "$T2", "$T3", "$T4", "$T5", "$T6", "$T7",
    "$S0", "$S1", "$S2", "$S3", "$S4", "$S5", "$S6", "$S7",
    "$T8", "$T9", "$K0", "$K1", "$GP", "$SP", "$S8", "$RA",
    "ZERO", "AT", "V0", "V1", "A0", "A1", "A2", "A3",
    "T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7",
    "S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7",
    "T8", "T9", "K0", "K1", "GP", "SP", "S8", "RA",
    "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7",
    "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15",
    "R16", "R17", "R18", "R19", "R20", "R21", "R22", "R23",
    "R24", "R25", "R26", "R27", "R28", "R29", "R30", "R31",
};

// The reserved registers share one text.
static const char kReserved[] = "*Reserved*";

const char* const MIPSCOP0names[32] = {
    "Index", "Random", "EntryLo0", "EntryLo1", "Context", "Pagemask", "Wired", kReserved,
    "BadVAddr", "Count", "EntryHi", "Compare", "Status", "Cause", "EPC", "PRevID",
    "Config", "LLAddr", "WatchLo", "WatchHi", "XContext", kReserved, kReserved, kReserved,
    kReserved, kReserved, "PErr", "CacheErr", "TagLo", "TagHi", "ErrorEPC", kReserved,
};

// The GTE's registers as the PlayStation documentation names them: data (MFC2, MTC2, LWC2, SWC2)
// and control (CFC2, CTC2).
const char* const GTEDataNames[32] = {
    "VXY0", "VZ0", "VXY1", "VZ1", "VXY2", "VZ2", "RGBC", "OTZ",
    "IR0", "IR1", "IR2", "IR3", "SXY0", "SXY1", "SXY2", "SXYP",
    "SZ0", "SZ1", "SZ2", "SZ3", "RGB0", "RGB1", "RGB2", "RES1",
    "MAC0", "MAC1", "MAC2", "MAC3", "IRGB", "ORGB", "LZCS", "LZCR",
};

const char* const GTECtrlNames[32] = {
    "RT11RT12", "RT13RT21", "RT22RT23", "RT31RT32", "RT33", "TRX", "TRY", "TRZ",
    "L11L12", "L13L21", "L22L23", "L31L32", "L33", "RBK", "GBK", "BBK",
    "LR1LR2", "LR3LG1", "LG2LG3", "LB1LB2", "LB3", "RFC", "GFC", "BFC",
    "OFX", "OFY", "H", "DQA", "DQB", "ZSF3", "ZSF4", "FLAG",
};

// clang-format on

const char* const* RegisterNames(RegFile file, uint32_t style) {
    switch (file) {
    case RegFile::Gpr:
        return MIPSGPRnames + 32 * (style & 3);
    case RegFile::Cop0:
        return MIPSCOP0names;
    case RegFile::GteData:
        return GTEDataNames;
    case RegFile::GteCtrl:
        return GTECtrlNames;
    default:
        return nullptr;
    }
}
