// The instruction rows of the R5900, R3000 and R4300i, decode and assembly sides together.
#include "isa/Rows.h"

#include <cstring>

namespace {

using F = Form;

constexpr uint8_t P = CPU_R5900, X = CPU_R3000, N = CPU_R4300;
constexpr uint8_t PN = P | N, ALL = P | X | N;
constexpr uint8_t V = SET_VU0, G = SET_GTE;

// Fields of the word; a mask built from them lists what identifies a row.
constexpr uint32_t kOp = 0xFC000000, kRs = 0x03E00000, kRt = 0x001F0000, kRd = 0x0000F800;
constexpr uint32_t kSa = 0x000007C0, kFn = 0x0000003F, kExact = 0xFFFFFFFF;
constexpr uint32_t kLow11 = kSa | kFn; // bits 0-10 of the coprocessor moves

constexpr uint32_t Op(uint32_t op) {
    return op << 26;
}
constexpr uint32_t Special(uint32_t funct) {
    return funct;
}
constexpr uint32_t Regimm(uint32_t rt) {
    return Op(0x01) | rt << 16;
}
constexpr uint32_t Cop(uint32_t z, uint32_t rs) {
    return Op(0x10 + z) | rs << 21;
}
constexpr uint32_t Fpu(uint32_t fmt, uint32_t funct) {
    return Cop(1, fmt) | funct;
}
constexpr uint32_t Mmi(uint32_t funct, uint32_t sa = 0) {
    return Op(0x1C) | sa << 6 | funct;
}
constexpr uint32_t Vu(uint32_t dest, uint32_t sa, uint32_t funct) {
    return Op(0x12) | 1u << 25 | dest << 21 | sa << 6 | funct;
}

// A GTE command: CO set, the number's copy in bits 20-24, the number in funct.
constexpr uint32_t Gte(uint32_t copy, uint32_t command) {
    return Op(0x12) | 1u << 25 | copy << 20 | command;
}

constexpr uint32_t kFmtS = 0x10, kFmtD = 0x11, kFmtW = 0x14, kFmtL = 0x15;

// Common masks.
constexpr uint32_t mR = kOp | kSa | kFn;     // three-register ALU: sa must be zero
constexpr uint32_t mShift = kOp | kRs | kFn; // shifts by sa: rs must be zero
constexpr uint32_t mMoveFrom = kOp | kRs | kRt | kSa | kFn;
constexpr uint32_t mMoveTo = kOp | kRt | kRd | kSa | kFn;
constexpr uint32_t mMulDiv = kOp | kRd | kSa | kFn;
constexpr uint32_t mFn = kOp | kFn;
constexpr uint32_t mRegimm = kOp | kRt;
constexpr uint32_t mI = kOp;
constexpr uint32_t mCopMove = kOp | kRs | kLow11;
constexpr uint32_t mBc = kOp | kRs | kRt;
constexpr uint32_t mFmt = kOp | kRs | kFn;
constexpr uint32_t mMmiSa = kOp | kSa | kFn;
constexpr uint32_t kCo = 1u << 25;
constexpr uint32_t mVuD = kOp | kCo | kFn;            // VU0 operations with a dest field
constexpr uint32_t mVu2D = kOp | kCo | kSa | kFn;     // and those of special2
constexpr uint32_t mMvmva = kOp | kCo | 0x1BC0 | kFn; // bits 6-9, 11 and 12 are always zero
constexpr uint32_t mGte = mMvmva | 0x7E000;           // the MVMVA selectors too

constexpr InsnRow kRows[] = {
    // SPECIAL (op 0), by funct. p: R5900 only, n: R4300i only, *: R5900 and R4300i.
    //        0      1      2      3      4       5      6       7
    //  00  SLL     -    SRL    SRA    SLLV     -    SRLV    SRAV
    //  08  JR    JALR  MOVZp  MOVNp  SYSCALL BREAK   -     SYNC
    //  10  MFHI  MTHI  MFLO   MTLO   DSLLV*    -   DSRLV*  DSRAV*
    //  18  MULT  MULTU DIV    DIVU   DMULTn DMULTUn DDIVn  DDIVUn
    //  20  ADD   ADDU  SUB    SUBU   AND      OR    XOR     NOR
    //  28  MFSAp MTSAp SLT    SLTU   DADD*  DADDU* DSUB*   DSUBU*
    //  30  TGE*  TGEU* TLT*   TLTU*  TEQ*      -   TNE*     -
    //  38  DSLL*   -   DSRL*  DSRA*  DSLL32*   -   DSRL32* DSRA32*
    // SPECIAL
    {"NOP", 0x00000000, kExact, ALL, ALL, F::None},
    {"SLL", Special(0x00), mShift, ALL, ALL, F::RdRtSa},
    {"SRL", Special(0x02), mShift, ALL, ALL, F::RdRtSa},
    {"SRA", Special(0x03), mShift, ALL, ALL, F::RdRtSa},
    {"SLLV", Special(0x04), mR, ALL, ALL, F::RdRtRs},
    {"SRLV", Special(0x06), mR, ALL, ALL, F::RdRtRs},
    {"SRAV", Special(0x07), mR, ALL, ALL, F::RdRtRs},
    {"JR", Special(0x08), mMoveTo, ALL, ALL, F::Rs},
    {"JALR", Special(0x09), kOp | kRt | kSa | kFn, ALL, ALL, F::RdRs},
    {"MOVZ", Special(0x0A), mR, P, P, F::RdRsRt},
    {"MOVN", Special(0x0B), mR, P, P, F::RdRsRt},
    {"SYSCALL", Special(0x0C), mFn, ALL, ALL, F::Code20},
    {"BREAK", Special(0x0D), mFn, ALL, ALL, F::Code20},
    {"SYNC", Special(0x0F), kOp | kRs | kRt | kRd | kFn, ALL, ALL, F::Sync},
    {"MFHI", Special(0x10), mMoveFrom, ALL, ALL, F::Rd},
    {"MTHI", Special(0x11), mMoveTo, ALL, ALL, F::Rs},
    {"MFLO", Special(0x12), mMoveFrom, ALL, ALL, F::Rd},
    {"MTLO", Special(0x13), mMoveTo, ALL, ALL, F::Rs},
    {"DSLLV", Special(0x14), mR, PN, PN, F::RdRtRs},
    {"DSRLV", Special(0x16), mR, PN, PN, F::RdRtRs},
    {"DSRAV", Special(0x17), mR, PN, PN, F::RdRtRs},
    // The R5900 multiplies write rd as well; the others keep rd zero.
    {"MULT", Special(0x18), mR, P, P, F::Multiply},
    {"MULTU", Special(0x19), mR, P, P, F::Multiply},
    {"MULT", Special(0x18), mMulDiv, X | N, X | N, F::RsRt},
    {"MULTU", Special(0x19), mMulDiv, X | N, X | N, F::RsRt},
    {"DIV", Special(0x1A), mMulDiv, ALL, ALL, F::RsRt},
    {"DIVU", Special(0x1B), mMulDiv, ALL, ALL, F::RsRt},
    {"DMULT", Special(0x1C), mMulDiv, N, N, F::RsRt},
    {"DMULTU", Special(0x1D), mMulDiv, N, N, F::RsRt},
    {"DDIV", Special(0x1E), mMulDiv, N, N, F::RsRt},
    {"DDIVU", Special(0x1F), mMulDiv, N, N, F::RsRt},
    {"ADD", Special(0x20), mR, ALL, ALL, F::RdRsRt},
    {"ADDU", Special(0x21), mR, ALL, ALL, F::RdRsRt},
    {"SUB", Special(0x22), mR, ALL, ALL, F::RdRsRt},
    {"SUBU", Special(0x23), mR, ALL, ALL, F::RdRsRt},
    {"AND", Special(0x24), mR, ALL, ALL, F::RdRsRt},
    {"OR", Special(0x25), mR, ALL, ALL, F::RdRsRt},
    {"XOR", Special(0x26), mR, ALL, ALL, F::RdRsRt},
    {"NOR", Special(0x27), mR, ALL, ALL, F::RdRsRt},
    {"MFSA", Special(0x28), mMoveFrom, P, P, F::Rd},
    {"MTSA", Special(0x29), mMoveTo, P, P, F::Rs},
    {"SLT", Special(0x2A), mR, ALL, ALL, F::RdRsRt},
    {"SLTU", Special(0x2B), mR, ALL, ALL, F::RdRsRt},
    {"DADD", Special(0x2C), mR, PN, PN, F::RdRsRt},
    {"DADDU", Special(0x2D), mR, PN, PN, F::RdRsRt},
    {"DSUB", Special(0x2E), mR, PN, PN, F::RdRsRt},
    {"DSUBU", Special(0x2F), mR, PN, PN, F::RdRsRt},
    {"TGE", Special(0x30), mFn, PN, PN, F::Trap},
    {"TGEU", Special(0x31), mFn, PN, PN, F::Trap},
    {"TLT", Special(0x32), mFn, PN, PN, F::Trap},
    {"TLTU", Special(0x33), mFn, PN, PN, F::Trap},
    {"TEQ", Special(0x34), mFn, PN, PN, F::Trap},
    {"TNE", Special(0x36), mFn, PN, PN, F::Trap},
    {"DSLL", Special(0x38), mShift, PN, PN, F::RdRtSa},
    {"DSRL", Special(0x3A), mShift, PN, PN, F::RdRtSa},
    {"DSRA", Special(0x3B), mShift, PN, PN, F::RdRtSa},
    {"DSLL32", Special(0x3C), mShift, PN, PN, F::RdRtSa},
    {"DSRL32", Special(0x3E), mShift, PN, PN, F::RdRtSa},
    {"DSRA32", Special(0x3F), mShift, PN, PN, F::RdRtSa},

    // REGIMM (op 1), by rt.
    //        0       1       2       3       4    5    6     7
    //  00  BLTZ    BGEZ    BLTZL*  BGEZL*    -    -    -     -
    //  08  TGEI*   TGEIU*  TLTI*   TLTIU*  TEQI*  -  TNEI*   -
    //  10  BLTZAL  BGEZAL  BLTZALL* BGEZALL* -    -    -     -
    //  18  MTSABp  MTSAHp    -       -       -    -    -     -
    // REGIMM
    {"BLTZ", Regimm(0x00), mRegimm, ALL, ALL, F::RsTarget},
    {"BGEZ", Regimm(0x01), mRegimm, ALL, ALL, F::RsTarget},
    {"BLTZL", Regimm(0x02), mRegimm, PN, PN, F::RsTarget},
    {"BGEZL", Regimm(0x03), mRegimm, PN, PN, F::RsTarget},
    {"TGEI", Regimm(0x08), mRegimm, PN, PN, F::RsImm},
    {"TGEIU", Regimm(0x09), mRegimm, PN, PN, F::RsImm},
    {"TLTI", Regimm(0x0A), mRegimm, PN, PN, F::RsImm},
    {"TLTIU", Regimm(0x0B), mRegimm, PN, PN, F::RsImm},
    {"TEQI", Regimm(0x0C), mRegimm, PN, PN, F::RsImm},
    {"TNEI", Regimm(0x0E), mRegimm, PN, PN, F::RsImm},
    {"BLTZAL", Regimm(0x10), mRegimm, ALL, ALL, F::RsTarget},
    {"BGEZAL", Regimm(0x11), mRegimm, ALL, ALL, F::RsTarget},
    {"BLTZALL", Regimm(0x12), mRegimm, PN, PN, F::RsTarget},
    {"BGEZALL", Regimm(0x13), mRegimm, PN, PN, F::RsTarget},
    {"MTSAB", Regimm(0x18), mRegimm, P, P, F::RsImm},
    {"MTSAH", Regimm(0x19), mRegimm, P, P, F::RsImm},

    // The opcodes (bits 26-31). Loads and stores follow further down.
    //        0        1       2      3      4      5      6      7
    //  00  SPECIAL  REGIMM   J      JAL    BEQ    BNE    BLEZ   BGTZ
    //  08  ADDI     ADDIU    SLTI   SLTIU  ANDI   ORI    XORI   LUI
    //  10  COP0     COP1     COP2p    -    BEQL*  BNEL*  BLEZL* BGTZL*
    //  18  DADDI*   DADDIU*  LDL    LDR    MMIp     -    LQp    SQp
    //  20  LB       LH       LWL    LW     LBU    LHU    LWR    LWU
    //  28  SB       SH       SWL    SW     SDL    SDR    SWR    CACHE
    //  30  LLn      LWC1     LWC2g  PREFp  LLDn   LDC1n  LQC2v  LD
    //  38  SCn      SWC1     SWC2g    -    SCDn   SDC1n  SQC2v  SD
    // v and g: only with the full coprocessor 2, on the R5900 (SET_VU0) and the R3000 (SET_GTE).
    // Jumps, branches and immediates
    {"J", Op(0x02), mI, ALL, ALL, F::Jump},
    {"JAL", Op(0x03), mI, ALL, ALL, F::Jump},
    {"BEQZ", Op(0x04), kOp | kRt, ALL, ALL, F::RsTarget},
    {"BNEZ", Op(0x05), kOp | kRt, ALL, ALL, F::RsTarget},
    {"BEQ", Op(0x04), mI, ALL, ALL, F::RsRtTarget},
    {"BNE", Op(0x05), mI, ALL, ALL, F::RsRtTarget},
    {"BLEZ", Op(0x06), kOp | kRt, ALL, ALL, F::RsTarget},
    {"BGTZ", Op(0x07), kOp | kRt, ALL, ALL, F::RsTarget},
    {"ADDI", Op(0x08), mI, ALL, ALL, F::RtRsImm},
    {"ADDIU", Op(0x09), mI, ALL, ALL, F::RtRsImm},
    {"SLTI", Op(0x0A), mI, ALL, ALL, F::RtRsImm},
    {"SLTIU", Op(0x0B), mI, ALL, ALL, F::RtRsImm},
    {"ANDI", Op(0x0C), mI, ALL, ALL, F::RtRsImm},
    {"ORI", Op(0x0D), mI, ALL, ALL, F::RtRsImm},
    {"XORI", Op(0x0E), mI, ALL, ALL, F::RtRsImm},
    {"LUI", Op(0x0F), kOp | kRs, ALL, ALL, F::RtImm},
    // Only the R5900 shortens the likely forms against register 0.
    {"BEQZL", Op(0x14), kOp | kRt, P, P, F::RsTarget},
    {"BNEZL", Op(0x15), kOp | kRt, P, P, F::RsTarget},
    {"BEQL", Op(0x14), mI, PN, PN, F::RsRtTarget},
    {"BNEL", Op(0x15), mI, PN, PN, F::RsRtTarget},
    {"BLEZL", Op(0x16), kOp | kRt, PN, PN, F::RsTarget},
    {"BGTZL", Op(0x17), kOp | kRt, PN, PN, F::RsTarget},
    {"DADDI", Op(0x18), mI, PN, PN, F::RtRsImm},
    {"DADDIU", Op(0x19), mI, PN, PN, F::RtRsImm},

    // COP0 (op 0x10), by rs. x: R3000 only, p: R5900 only, *: R5900 and R4300i.
    //        0      1      2      3      4      5      6      7
    //  00  MFC0     -      -      -    MTC0     -      -      -
    //  08  BC0p     -      -      -      -      -      -      -
    //  10   CO      -      -      -      -      -      -      -
    //  18    -      -      -      -      -      -      -      -
    // BC0 (rs 0x08), by rt; rows match rt by mask, not through a split.
    //        0      1      2      3      4      5      6      7
    //  00  BC0Fp  BC0Tp  BC0FLp BC0TLp   -      -      -      -
    // CO (rs 0x10), by funct. The rows are whole words, so rs 0x11-0x1F stay reserved.
    //        0      1      2      3      4      5      6      7
    //  00    -    TLBR   TLBWI    -      -      -    TLBWR    -
    //  08  TLBP     -      -      -      -      -      -      -
    //  10  RFEx     -      -      -      -      -      -      -
    //  18  ERET*    -      -      -      -      -      -      -
    //  20    -      -      -      -      -      -      -      -
    //  28    -      -      -      -      -      -      -      -
    //  30    -      -      -      -      -      -      -      -
    //  38  EIp    DIp      -      -      -      -      -      -
    // COP0
    {"MFC0", Cop(0, 0x00), mCopMove, ALL, ALL, F::RtCop0},
    {"MTC0", Cop(0, 0x04), mCopMove, ALL, ALL, F::RtCop0},
    {"BC0F", Cop(0, 0x08) | 0x00 << 16, mBc, P, P, F::Target},
    {"BC0T", Cop(0, 0x08) | 0x01 << 16, mBc, P, P, F::Target},
    {"BC0FL", Cop(0, 0x08) | 0x02 << 16, mBc, P, P, F::Target},
    {"BC0TL", Cop(0, 0x08) | 0x03 << 16, mBc, P, P, F::Target},
    {"TLBR", 0x42000001, kExact, ALL, ALL, F::None},
    {"TLBWI", 0x42000002, kExact, ALL, ALL, F::None},
    {"TLBWR", 0x42000006, kExact, ALL, ALL, F::None},
    {"TLBP", 0x42000008, kExact, ALL, ALL, F::None},
    {"RFE", 0x42000010, kExact, X, X, F::None},
    {"ERET", 0x42000018, kExact, PN, PN, F::None},
    {"EI", 0x42000038, kExact, P, P, F::None},
    {"DI", 0x42000039, kExact, P, P, F::None},

    // COP1 (op 0x11), by rs. The R3000 has no rows here; n: R4300i only, the rest both.
    //        0      1      2      3      4      5      6      7
    //  00  MFC1   DMFC1n CFC1     -    MTC1   DMTC1n CTC1     -
    //  08  BC1      -      -      -      -      -      -      -
    //  10    S      Dn     -      -      W      Ln     -      -
    //  18    -      -      -      -      -      -      -      -
    // BC1 (rs 0x08), by rt; rows match rt by mask, not through a split.
    //        0      1      2      3      4      5      6      7
    //  00  BC1F   BC1T   BC1FL  BC1TL    -      -      -      -
    // COP1 moves and branches
    {"MFC1", Cop(1, 0x00), mCopMove, PN, PN, F::RtFs},
    {"DMFC1", Cop(1, 0x01), mCopMove, N, N, F::RtFs},
    {"CFC1", Cop(1, 0x02), mCopMove, PN, PN, F::RtFs},
    {"MTC1", Cop(1, 0x04), mCopMove, PN, PN, F::RtFs},
    {"DMTC1", Cop(1, 0x05), mCopMove, N, N, F::RtFs},
    {"CTC1", Cop(1, 0x06), mCopMove, PN, PN, F::RtFs},
    {"BC1F", Cop(1, 0x08) | 0x00 << 16, mBc, PN, PN, F::Target},
    {"BC1T", Cop(1, 0x08) | 0x01 << 16, mBc, PN, PN, F::Target},
    {"BC1FL", Cop(1, 0x08) | 0x02 << 16, mBc, PN, PN, F::Target},
    {"BC1TL", Cop(1, 0x08) | 0x03 << 16, mBc, PN, PN, F::Target},

    // S (rs 0x10) on the R5900, by funct.
    //        0      1      2      3      4      5      6      7
    //  00  ADD    SUB    MUL    DIV    SQRT   ABS    MOV    NEG
    //  08    -      -      -      -      -      -      -      -
    //  10    -      -      -      -      -      -    RSQRT    -
    //  18  ADDA   SUBA   MULA     -    MADD   MSUB   MADDA  MSUBA
    //  20    -      -      -      -    CVT.W    -      -      -
    //  28  MAX    MIN      -      -      -      -      -      -
    //  30  C.F      -    C.EQ     -    C.LT     -    C.LE     -
    //  38    -      -      -      -      -      -      -      -
    // S (rs 0x10) on the R4300i, by funct.
    //         0        1        2        3        4        5        6        7
    //  00  ADD      SUB      MUL      DIV      SQRT     ABS      MOV      NEG
    //  08  ROUND.L  TRUNC.L  CEIL.L   FLOOR.L  ROUND.W  TRUNC.W  CEIL.W   FLOOR.W
    //  10    -        -        -        -        -        -        -        -
    //  18    -        -        -        -        -        -        -        -
    //  20    -      CVT.D      -        -      CVT.W    CVT.L      -        -
    //  28    -        -        -        -        -        -        -        -
    //  30  C.F      C.UN     C.EQ     C.UEQ    C.OLT    C.ULT    C.OLE    C.ULE
    //  38  C.SF     C.NGLE   C.SEQ    C.NGL    C.LT     C.NGE    C.LE     C.NGT
    // FPU, single precision (the R5900 has no other format besides the W source of CVT.S.W)
    {"ADD.S", Fpu(kFmtS, 0x00), mFmt, PN, PN, F::FdFsFt},
    {"SUB.S", Fpu(kFmtS, 0x01), mFmt, PN, PN, F::FdFsFt},
    {"MUL.S", Fpu(kFmtS, 0x02), mFmt, PN, PN, F::FdFsFt},
    {"DIV.S", Fpu(kFmtS, 0x03), mFmt, PN, PN, F::FdFsFt},
    // The R5900 takes the square root of ft, the R4300i of fs.
    {"SQRT.S", Fpu(kFmtS, 0x04), mFmt | kRd, P, P, F::FdFt},
    {"SQRT.S", Fpu(kFmtS, 0x04), mFmt | kRt, N, N, F::FdFs},
    {"ABS.S", Fpu(kFmtS, 0x05), mFmt | kRt, PN, PN, F::FdFs},
    {"MOV.S", Fpu(kFmtS, 0x06), mFmt | kRt, PN, PN, F::FdFs},
    {"NEG.S", Fpu(kFmtS, 0x07), mFmt | kRt, PN, PN, F::FdFs},
    {"ROUND.L.S", Fpu(kFmtS, 0x08), mFmt | kRt, N, N, F::FdFs},
    {"TRUNC.L.S", Fpu(kFmtS, 0x09), mFmt | kRt, N, N, F::FdFs},
    {"CEIL.L.S", Fpu(kFmtS, 0x0A), mFmt | kRt, N, N, F::FdFs},
    {"FLOOR.L.S", Fpu(kFmtS, 0x0B), mFmt | kRt, N, N, F::FdFs},
    {"ROUND.W.S", Fpu(kFmtS, 0x0C), mFmt | kRt, N, N, F::FdFs},
    {"TRUNC.W.S", Fpu(kFmtS, 0x0D), mFmt | kRt, N, N, F::FdFs},
    {"CEIL.W.S", Fpu(kFmtS, 0x0E), mFmt | kRt, N, N, F::FdFs},
    {"FLOOR.W.S", Fpu(kFmtS, 0x0F), mFmt | kRt, N, N, F::FdFs},
    {"RSQRT.S", Fpu(kFmtS, 0x16), mFmt, P, P, F::FdFsFt},
    {"ADDA.S", Fpu(kFmtS, 0x18), mFmt | kSa, P, P, F::FsFt},
    {"SUBA.S", Fpu(kFmtS, 0x19), mFmt | kSa, P, P, F::FsFt},
    {"MULA.S", Fpu(kFmtS, 0x1A), mFmt | kSa, P, P, F::FsFt},
    {"MADD.S", Fpu(kFmtS, 0x1C), mFmt, P, P, F::FdFsFt},
    {"MSUB.S", Fpu(kFmtS, 0x1D), mFmt, P, P, F::FdFsFt},
    {"MADDA.S", Fpu(kFmtS, 0x1E), mFmt | kSa, P, P, F::FsFt},
    {"MSUBA.S", Fpu(kFmtS, 0x1F), mFmt | kSa, P, P, F::FsFt},
    {"CVT.D.S", Fpu(kFmtS, 0x21), mFmt | kRt, N, N, F::FdFs},
    {"CVT.W.S", Fpu(kFmtS, 0x24), mFmt | kRt, PN, PN, F::FdFs},
    {"CVT.L.S", Fpu(kFmtS, 0x25), mFmt | kRt, N, N, F::FdFs},
    {"MAX.S", Fpu(kFmtS, 0x28), mFmt, P, P, F::FdFsFt},
    {"MIN.S", Fpu(kFmtS, 0x29), mFmt, P, P, F::FdFsFt},
    // Comparisons: the R5900 knows four conditions and numbers LT and LE differently.
    {"C.F.S", Fpu(kFmtS, 0x30), mFmt | kSa, PN, PN, F::FsFt},
    {"C.UN.S", Fpu(kFmtS, 0x31), mFmt | kSa, N, N, F::FsFt},
    {"C.EQ.S", Fpu(kFmtS, 0x32), mFmt | kSa, PN, PN, F::FsFt},
    {"C.UEQ.S", Fpu(kFmtS, 0x33), mFmt | kSa, N, N, F::FsFt},
    {"C.LT.S", Fpu(kFmtS, 0x34), mFmt | kSa, P, P, F::FsFt},
    {"C.OLT.S", Fpu(kFmtS, 0x34), mFmt | kSa, N, N, F::FsFt},
    {"C.ULT.S", Fpu(kFmtS, 0x35), mFmt | kSa, N, N, F::FsFt},
    {"C.LE.S", Fpu(kFmtS, 0x36), mFmt | kSa, P, P, F::FsFt},
    {"C.OLE.S", Fpu(kFmtS, 0x36), mFmt | kSa, N, N, F::FsFt},
    {"C.ULE.S", Fpu(kFmtS, 0x37), mFmt | kSa, N, N, F::FsFt},
    {"C.SF.S", Fpu(kFmtS, 0x38), mFmt | kSa, N, N, F::FsFt},
    {"C.NGLE.S", Fpu(kFmtS, 0x39), mFmt | kSa, N, N, F::FsFt},
    {"C.SEQ.S", Fpu(kFmtS, 0x3A), mFmt | kSa, N, N, F::FsFt},
    {"C.NGL.S", Fpu(kFmtS, 0x3B), mFmt | kSa, N, N, F::FsFt},
    {"C.LT.S", Fpu(kFmtS, 0x3C), mFmt | kSa, N, N, F::FsFt},
    {"C.NGE.S", Fpu(kFmtS, 0x3D), mFmt | kSa, N, N, F::FsFt},
    {"C.LE.S", Fpu(kFmtS, 0x3E), mFmt | kSa, N, N, F::FsFt},
    {"C.NGT.S", Fpu(kFmtS, 0x3F), mFmt | kSa, N, N, F::FsFt},

    // D (rs 0x11), by funct; R4300i only.
    //         0        1        2        3        4        5        6        7
    //  00  ADD      SUB      MUL      DIV      SQRT     ABS      MOV      NEG
    //  08  ROUND.L  TRUNC.L  CEIL.L   FLOOR.L  ROUND.W  TRUNC.W  CEIL.W   FLOOR.W
    //  10    -        -        -        -        -        -        -        -
    //  18    -        -        -        -        -        -        -        -
    //  20  CVT.S      -        -        -      CVT.W    CVT.L      -        -
    //  28    -        -        -        -        -        -        -        -
    //  30  C.F      C.UN     C.EQ     C.UEQ    C.OLT    C.ULT    C.OLE    C.ULE
    //  38  C.SF     C.NGLE   C.SEQ    C.NGL    C.LT     C.NGE    C.LE     C.NGT
    // FPU, double precision (R4300i)
    {"ADD.D", Fpu(kFmtD, 0x00), mFmt, N, N, F::FdFsFt},
    {"SUB.D", Fpu(kFmtD, 0x01), mFmt, N, N, F::FdFsFt},
    {"MUL.D", Fpu(kFmtD, 0x02), mFmt, N, N, F::FdFsFt},
    {"DIV.D", Fpu(kFmtD, 0x03), mFmt, N, N, F::FdFsFt},
    {"SQRT.D", Fpu(kFmtD, 0x04), mFmt | kRt, N, N, F::FdFs},
    {"ABS.D", Fpu(kFmtD, 0x05), mFmt | kRt, N, N, F::FdFs},
    {"MOV.D", Fpu(kFmtD, 0x06), mFmt | kRt, N, N, F::FdFs},
    {"NEG.D", Fpu(kFmtD, 0x07), mFmt | kRt, N, N, F::FdFs},
    {"ROUND.L.D", Fpu(kFmtD, 0x08), mFmt | kRt, N, N, F::FdFs},
    {"TRUNC.L.D", Fpu(kFmtD, 0x09), mFmt | kRt, N, N, F::FdFs},
    {"CEIL.L.D", Fpu(kFmtD, 0x0A), mFmt | kRt, N, N, F::FdFs},
    {"FLOOR.L.D", Fpu(kFmtD, 0x0B), mFmt | kRt, N, N, F::FdFs},
    {"ROUND.W.D", Fpu(kFmtD, 0x0C), mFmt | kRt, N, N, F::FdFs},
    {"TRUNC.W.D", Fpu(kFmtD, 0x0D), mFmt | kRt, N, N, F::FdFs},
    {"CEIL.W.D", Fpu(kFmtD, 0x0E), mFmt | kRt, N, N, F::FdFs},
    {"FLOOR.W.D", Fpu(kFmtD, 0x0F), mFmt | kRt, N, N, F::FdFs},
    {"CVT.S.D", Fpu(kFmtD, 0x20), mFmt | kRt, N, N, F::FdFs},
    {"CVT.W.D", Fpu(kFmtD, 0x24), mFmt | kRt, N, N, F::FdFs},
    {"CVT.L.D", Fpu(kFmtD, 0x25), mFmt | kRt, N, N, F::FdFs},
    {"C.F.D", Fpu(kFmtD, 0x30), mFmt | kSa, N, N, F::FsFt},
    {"C.UN.D", Fpu(kFmtD, 0x31), mFmt | kSa, N, N, F::FsFt},
    {"C.EQ.D", Fpu(kFmtD, 0x32), mFmt | kSa, N, N, F::FsFt},
    {"C.UEQ.D", Fpu(kFmtD, 0x33), mFmt | kSa, N, N, F::FsFt},
    {"C.OLT.D", Fpu(kFmtD, 0x34), mFmt | kSa, N, N, F::FsFt},
    {"C.ULT.D", Fpu(kFmtD, 0x35), mFmt | kSa, N, N, F::FsFt},
    {"C.OLE.D", Fpu(kFmtD, 0x36), mFmt | kSa, N, N, F::FsFt},
    {"C.ULE.D", Fpu(kFmtD, 0x37), mFmt | kSa, N, N, F::FsFt},
    {"C.SF.D", Fpu(kFmtD, 0x38), mFmt | kSa, N, N, F::FsFt},
    {"C.NGLE.D", Fpu(kFmtD, 0x39), mFmt | kSa, N, N, F::FsFt},
    {"C.SEQ.D", Fpu(kFmtD, 0x3A), mFmt | kSa, N, N, F::FsFt},
    {"C.NGL.D", Fpu(kFmtD, 0x3B), mFmt | kSa, N, N, F::FsFt},
    {"C.LT.D", Fpu(kFmtD, 0x3C), mFmt | kSa, N, N, F::FsFt},
    {"C.NGE.D", Fpu(kFmtD, 0x3D), mFmt | kSa, N, N, F::FsFt},
    {"C.LE.D", Fpu(kFmtD, 0x3E), mFmt | kSa, N, N, F::FsFt},
    {"C.NGT.D", Fpu(kFmtD, 0x3F), mFmt | kSa, N, N, F::FsFt},

    // W (rs 0x14) and L (rs 0x15), by funct; only row 0x20 has cells, n: R4300i only.
    //        0      1      2      3      4      5      6      7
    //  W 20  CVT.S  CVT.Dn   -      -      -      -      -      -
    //  L 20  CVT.Sn CVT.Dn   -      -      -      -      -      -
    // FPU, fixed-point sources
    {"CVT.S.W", Fpu(kFmtW, 0x20), mFmt | kRt, PN, PN, F::FdFs},
    {"CVT.D.W", Fpu(kFmtW, 0x21), mFmt | kRt, N, N, F::FdFs},
    {"CVT.S.L", Fpu(kFmtL, 0x20), mFmt | kRt, N, N, F::FdFs},
    {"CVT.D.L", Fpu(kFmtL, 0x21), mFmt | kRt, N, N, F::FdFs},

    // Loads, stores, CACHE and PREF
    {"LDL", Op(0x1A), mI, ALL, ALL, F::RtOffBase},
    {"LDR", Op(0x1B), mI, ALL, ALL, F::RtOffBase},
    {"LQ", Op(0x1E), mI, P, P, F::RtOffBase},
    {"SQ", Op(0x1F), mI, P, P, F::RtOffBase},
    {"LB", Op(0x20), mI, ALL, ALL, F::RtOffBase},
    {"LH", Op(0x21), mI, ALL, ALL, F::RtOffBase},
    {"LWL", Op(0x22), mI, ALL, ALL, F::RtOffBase},
    {"LW", Op(0x23), mI, ALL, ALL, F::RtOffBase},
    {"LBU", Op(0x24), mI, ALL, ALL, F::RtOffBase},
    {"LHU", Op(0x25), mI, ALL, ALL, F::RtOffBase},
    {"LWR", Op(0x26), mI, ALL, ALL, F::RtOffBase},
    {"LWU", Op(0x27), mI, ALL, ALL, F::RtOffBase},
    {"SB", Op(0x28), mI, ALL, ALL, F::RtOffBase},
    {"SH", Op(0x29), mI, ALL, ALL, F::RtOffBase},
    {"SWL", Op(0x2A), mI, ALL, ALL, F::RtOffBase},
    {"SW", Op(0x2B), mI, ALL, ALL, F::RtOffBase},
    {"SDL", Op(0x2C), mI, ALL, ALL, F::RtOffBase},
    {"SDR", Op(0x2D), mI, ALL, ALL, F::RtOffBase},
    {"SWR", Op(0x2E), mI, ALL, ALL, F::RtOffBase},
    {"CACHE", Op(0x2F), mI, ALL, ALL, F::OpOffBase},
    {"LL", Op(0x30), mI, N, N, F::RtOffBase},
    {"LWC1", Op(0x31), mI, ALL, ALL, F::FtOffBase},
    {"PREF", Op(0x33), mI, P, P, F::RtOffBase},
    {"LLD", Op(0x34), mI, N, N, F::RtOffBase},
    {"LDC1", Op(0x35), mI, N, N, F::FtOffBase},
    {"LD", Op(0x37), mI, ALL, ALL, F::RtOffBase},
    {"SC", Op(0x38), mI, N, N, F::RtOffBase},
    {"SWC1", Op(0x39), mI, ALL, ALL, F::FtOffBase},
    {"SCD", Op(0x3C), mI, N, N, F::RtOffBase},
    {"SDC1", Op(0x3D), mI, N, N, F::FtOffBase},
    {"SD", Op(0x3F), mI, ALL, ALL, F::RtOffBase},

    // MMI (op 0x1C), by funct; MMI0-3 and PMFHL/PMTHL select further by sa.
    //        0      1      2    3    4      5    6      7
    //  00  MADD   MADDU    -    -  PLZCW    -    -      -
    //  08  MMI0   MMI2     -    -    -      -    -      -
    //  10  MFHI1  MTHI1  MFLO1 MTLO1 -      -    -      -
    //  18  MULT1  MULTU1 DIV1 DIVU1  -      -    -      -
    //  20  MADD1  MADDU1   -    -    -      -    -      -
    //  28  MMI1   MMI3     -    -    -      -    -      -
    //  30  PMFHL  PMTHL    -    -  PSLLH    -  PSRLH  PSRAH
    //  38    -      -      -    -  PSLLW    -  PSRLW  PSRAW
    // R5900 multimedia (op 0x1C)
    {"MADD", Mmi(0x00), mR, P, P, F::RdRsRt},
    {"MADDU", Mmi(0x01), mR, P, P, F::RdRsRt},
    {"PLZCW", Mmi(0x04), kOp | kRt | kSa | kFn, P, P, F::RdRs},
    {"MFHI1", Mmi(0x10), mMoveFrom, P, P, F::Rd},
    {"MTHI1", Mmi(0x11), mMoveTo, P, P, F::Rs},
    {"MFLO1", Mmi(0x12), mMoveFrom, P, P, F::Rd},
    {"MTLO1", Mmi(0x13), mMoveTo, P, P, F::Rs},
    {"MULT1", Mmi(0x18), mR, P, P, F::Multiply},
    {"MULTU1", Mmi(0x19), mR, P, P, F::Multiply},
    {"DIV1", Mmi(0x1A), mMulDiv, P, P, F::RsRt},
    {"DIVU1", Mmi(0x1B), mMulDiv, P, P, F::RsRt},
    {"MADD1", Mmi(0x20), mR, P, P, F::RdRsRt},
    {"MADDU1", Mmi(0x21), mR, P, P, F::RdRsRt},
    // PMFHL (funct 0x30) and PMTHL (funct 0x31), by sa; sa 0x08-0x1F are reserved.
    //          0      1      2      3      4      5      6      7
    //  PMFHL   LW     UW     SLW    LH     SH     -      -      -
    //  PMTHL   LW     -      -      -      -      -      -      -
    {"PMFHL.LW", Mmi(0x30, 0), mMoveFrom, P, P, F::Rd},
    {"PMFHL.UW", Mmi(0x30, 1), mMoveFrom, P, P, F::Rd},
    {"PMFHL.SLW", Mmi(0x30, 2), mMoveFrom, P, P, F::Rd},
    {"PMFHL.LH", Mmi(0x30, 3), mMoveFrom, P, P, F::Rd},
    {"PMFHL.SH", Mmi(0x30, 4), mMoveFrom, P, P, F::Rd},
    {"PMTHL.LW", Mmi(0x31, 0), mMoveTo, P, P, F::Rs},
    {"PSLLH", Mmi(0x34), mShift, P, P, F::RdRtSa},
    {"PSRLH", Mmi(0x36), mShift, P, P, F::RdRtSa},
    {"PSRAH", Mmi(0x37), mShift, P, P, F::RdRtSa},
    {"PSLLW", Mmi(0x3C), mShift, P, P, F::RdRtSa},
    {"PSRLW", Mmi(0x3E), mShift, P, P, F::RdRtSa},
    {"PSRAW", Mmi(0x3F), mShift, P, P, F::RdRtSa},

    // MMI0 (funct 0x08), by sa; R5900 only, like all of MMI.
    //        0       1       2       3       4       5       6       7
    //  00  PADDW   PSUBW   PCGTW   PMAXW   PADDH   PSUBH   PCGTH   PMAXH
    //  08  PADDB   PSUBB   PCGTB     -       -       -       -       -
    //  10  PADDSW  PSUBSW  PEXTLW  PPACW   PADDSH  PSUBSH  PEXTLH  PPACH
    //  18  PADDSB  PSUBSB  PEXTLB  PPACB     -       -     PEXT5   PPAC5
    // MMI0 (funct 0x08, sub-operation in sa)
    {"PADDW", Mmi(0x08, 0), mMmiSa, P, P, F::RdRsRt},
    {"PSUBW", Mmi(0x08, 1), mMmiSa, P, P, F::RdRsRt},
    {"PCGTW", Mmi(0x08, 2), mMmiSa, P, P, F::RdRsRt},
    {"PMAXW", Mmi(0x08, 3), mMmiSa, P, P, F::RdRsRt},
    {"PADDH", Mmi(0x08, 4), mMmiSa, P, P, F::RdRsRt},
    {"PSUBH", Mmi(0x08, 5), mMmiSa, P, P, F::RdRsRt},
    {"PCGTH", Mmi(0x08, 6), mMmiSa, P, P, F::RdRsRt},
    {"PMAXH", Mmi(0x08, 7), mMmiSa, P, P, F::RdRsRt},
    {"PADDB", Mmi(0x08, 8), mMmiSa, P, P, F::RdRsRt},
    {"PSUBB", Mmi(0x08, 9), mMmiSa, P, P, F::RdRsRt},
    {"PCGTB", Mmi(0x08, 10), mMmiSa, P, P, F::RdRsRt},
    {"PADDSW", Mmi(0x08, 16), mMmiSa, P, P, F::RdRsRt},
    {"PSUBSW", Mmi(0x08, 17), mMmiSa, P, P, F::RdRsRt},
    {"PEXTLW", Mmi(0x08, 18), mMmiSa, P, P, F::RdRsRt},
    {"PPACW", Mmi(0x08, 19), mMmiSa, P, P, F::RdRsRt},
    {"PADDSH", Mmi(0x08, 20), mMmiSa, P, P, F::RdRsRt},
    {"PSUBSH", Mmi(0x08, 21), mMmiSa, P, P, F::RdRsRt},
    {"PEXTLH", Mmi(0x08, 22), mMmiSa, P, P, F::RdRsRt},
    {"PPACH", Mmi(0x08, 23), mMmiSa, P, P, F::RdRsRt},
    {"PADDSB", Mmi(0x08, 24), mMmiSa, P, P, F::RdRsRt},
    {"PSUBSB", Mmi(0x08, 25), mMmiSa, P, P, F::RdRsRt},
    {"PEXTLB", Mmi(0x08, 26), mMmiSa, P, P, F::RdRsRt},
    {"PPACB", Mmi(0x08, 27), mMmiSa, P, P, F::RdRsRt},
    {"PEXT5", Mmi(0x08, 30), mMmiSa, P, P, F::RdRt},
    {"PPAC5", Mmi(0x08, 31), mMmiSa, P, P, F::RdRsRt},

    // MMI1 (funct 0x28), by sa.
    //        0       1       2       3       4       5       6       7
    //  00    -     PABSW   PCEQW   PMINW   PADSBH  PABSH   PCEQH   PMINH
    //  08    -       -     PCEQB     -       -       -       -       -
    //  10  PADDUW  PSUBUW  PEXTUW    -     PADDUH  PSUBUH  PEXTUH    -
    //  18  PADDUB  PSUBUB  PEXTUB  QFSRV     -       -       -       -
    // MMI1 (funct 0x28)
    {"PABSW", Mmi(0x28, 1), mMmiSa | kRs, P, P, F::RdRt},
    {"PCEQW", Mmi(0x28, 2), mMmiSa, P, P, F::RdRsRt},
    {"PMINW", Mmi(0x28, 3), mMmiSa, P, P, F::RdRsRt},
    {"PADSBH", Mmi(0x28, 4), mMmiSa, P, P, F::RdRsRt},
    {"PABSH", Mmi(0x28, 5), mMmiSa | kRs, P, P, F::RdRt},
    {"PCEQH", Mmi(0x28, 6), mMmiSa, P, P, F::RdRsRt},
    {"PMINH", Mmi(0x28, 7), mMmiSa, P, P, F::RdRsRt},
    {"PCEQB", Mmi(0x28, 10), mMmiSa, P, P, F::RdRsRt},
    {"PADDUW", Mmi(0x28, 16), mMmiSa, P, P, F::RdRsRt},
    {"PSUBUW", Mmi(0x28, 17), mMmiSa, P, P, F::RdRsRt},
    {"PEXTUW", Mmi(0x28, 18), mMmiSa, P, P, F::RdRsRt},
    {"PADDUH", Mmi(0x28, 20), mMmiSa, P, P, F::RdRsRt},
    {"PSUBUH", Mmi(0x28, 21), mMmiSa, P, P, F::RdRsRt},
    {"PEXTUH", Mmi(0x28, 22), mMmiSa, P, P, F::RdRsRt},
    {"PADDUB", Mmi(0x28, 24), mMmiSa, P, P, F::RdRsRt},
    {"PSUBUB", Mmi(0x28, 25), mMmiSa, P, P, F::RdRsRt},
    {"PEXTUB", Mmi(0x28, 26), mMmiSa, P, P, F::RdRsRt},
    {"QFSRV", Mmi(0x28, 27), mMmiSa, P, P, F::RdRsRt},

    // MMI2 (funct 0x09), by sa.
    //        0       1       2       3       4       5       6       7
    //  00  PMADDW    -     PSLLVW  PSRLVW  PMSUBW    -       -       -
    //  08  PMFHI   PMFLO   PINTH     -     PMULTW  PDIVW   PCPYLD    -
    //  10  PMADDH  PHMADH  PAND    PXOR    PMSUBH  PHMSBH    -       -
    //  18    -       -     PEXEH   PREVH   PMULTH  PDIVBW  PEXEW   PROT3W
    // MMI2 (funct 0x09)
    {"PMADDW", Mmi(0x09, 0), mMmiSa, P, P, F::RdRsRt},
    {"PSLLVW", Mmi(0x09, 2), mMmiSa, P, P, F::RdRtRs},
    {"PSRLVW", Mmi(0x09, 3), mMmiSa, P, P, F::RdRtRs},
    {"PMSUBW", Mmi(0x09, 4), mMmiSa, P, P, F::RdRsRt},
    {"PMFHI", Mmi(0x09, 8), mMmiSa | kRs | kRt, P, P, F::Rd},
    {"PMFLO", Mmi(0x09, 9), mMmiSa | kRs | kRt, P, P, F::Rd},
    {"PINTH", Mmi(0x09, 10), mMmiSa, P, P, F::RdRsRt},
    {"PMULTW", Mmi(0x09, 12), mMmiSa, P, P, F::RdRsRt},
    {"PDIVW", Mmi(0x09, 13), mMmiSa | kRd, P, P, F::RsRt},
    {"PCPYLD", Mmi(0x09, 14), mMmiSa, P, P, F::RdRsRt},
    {"PMADDH", Mmi(0x09, 16), mMmiSa, P, P, F::RdRsRt},
    {"PHMADH", Mmi(0x09, 17), mMmiSa, P, P, F::RdRsRt},
    {"PAND", Mmi(0x09, 18), mMmiSa, P, P, F::RdRsRt},
    {"PXOR", Mmi(0x09, 19), mMmiSa, P, P, F::RdRsRt},
    {"PMSUBH", Mmi(0x09, 20), mMmiSa, P, P, F::RdRsRt},
    {"PHMSBH", Mmi(0x09, 21), mMmiSa, P, P, F::RdRsRt},
    {"PEXEH", Mmi(0x09, 26), mMmiSa | kRs, P, P, F::RdRt},
    {"PREVH", Mmi(0x09, 27), mMmiSa | kRs, P, P, F::RdRt},
    {"PMULTH", Mmi(0x09, 28), mMmiSa, P, P, F::RdRsRt},
    {"PDIVBW", Mmi(0x09, 29), mMmiSa | kRd, P, P, F::RsRt},
    {"PEXEW", Mmi(0x09, 30), mMmiSa | kRs, P, P, F::RdRt},
    {"PROT3W", Mmi(0x09, 31), mMmiSa | kRs, P, P, F::RdRt},

    // MMI3 (funct 0x29), by sa.
    //        0       1       2       3       4       5       6       7
    //  00  PMADDUW   -       -     PSRAVW    -       -       -       -
    //  08  PMTHI   PMTLO   PINTEH    -     PMULTUW PDIVUW  PCPYUD    -
    //  10    -       -     POR     PNOR      -       -       -       -
    //  18    -       -     PEXCH   PCPYH     -       -     PEXCW     -
    // MMI3 (funct 0x29)
    {"PMADDUW", Mmi(0x29, 0), mMmiSa, P, P, F::RdRsRt},
    {"PSRAVW", Mmi(0x29, 3), mMmiSa, P, P, F::RdRtRs},
    {"PMTHI", Mmi(0x29, 8), mMmiSa | kRt | kRd, P, P, F::Rs},
    {"PMTLO", Mmi(0x29, 9), mMmiSa | kRt | kRd, P, P, F::Rs},
    {"PINTEH", Mmi(0x29, 10), mMmiSa, P, P, F::RdRsRt},
    {"PMULTUW", Mmi(0x29, 12), mMmiSa, P, P, F::RdRsRt},
    {"PDIVUW", Mmi(0x29, 13), mMmiSa | kRd, P, P, F::RsRt},
    {"PCPYUD", Mmi(0x29, 14), mMmiSa, P, P, F::RdRsRt},
    {"POR", Mmi(0x29, 18), mMmiSa, P, P, F::RdRsRt},
    {"PNOR", Mmi(0x29, 19), mMmiSa, P, P, F::RdRsRt},
    {"PEXCH", Mmi(0x29, 26), mMmiSa | kRs, P, P, F::RdRt},
    {"PCPYH", Mmi(0x29, 27), mMmiSa | kRs, P, P, F::RdRt},
    {"PEXCW", Mmi(0x29, 30), mMmiSa | kRs, P, P, F::RdRt},

    // COP2 (op 0x12) on the R5900, by rs. The .I forms set bit 0 and share their cell.
    //        0      1      2      3      4      5      6      7
    //  00    -    QMFC2  CFC2     -      -    QMTC2  CTC2     -
    //  08  BC2      -      -      -      -      -      -      -
    //  10   CO     CO     CO     CO     CO      -      -      -
    //  18   CO      -      -      -     CO      -     CO      -
    // The low four bits of rs are the dest field of CO; rs values no row can hold are reserved.
    // BC2 (rs 0x08), by rt; rows match rt by mask, not through a split.
    //        0      1      2      3      4      5      6      7
    //  00  BC2F   BC2T   BC2FL  BC2TL    -      -      -      -
    // CO (rs 0x10-0x1F, the low four bits are dest): special1, by funct. +: only with the full
    // coprocessor 2 (SET_VU0), whose rows print the dest letters after the mnemonic.
    //        0        1        2        3        4        5        6        7
    //  00  VADDx+   VADDy+   VADDz+   VADDw+   VSUBx+   VSUBy+   VSUBz+   VSUBw+
    //  08  VMADDx+  VMADDy+  VMADDz+  VMADDw+  VMSUBx+  VMSUBy+  VMSUBz+  VMSUBw+
    //  10  VMAXx+   VMAXy+   VMAXz+   VMAXw+   VMINIx+  VMINIy+  VMINIz+  VMINIw+
    //  18  VMULx+   VMULy+   VMULz+   VMULw+   VMULq+   VMAXi+   VMULi+   VMINIi+
    //  20  VADDq+   VMADDq+  VADDi+   VMADDi+  VSUBq+   VMSUBq+  VSUBi+   VMSUBi+
    //  28  VADD+    VMADD+   VMUL+    VMAX+    VSUB+    VMSUB+   VOPMSUB  VMINI+
    //  30  VIADD    VISUB    VIADDI   -        VIAND    VIOR     -        -
    //  38  VCALLMS  VCALLMSR -        -        SPEC2    SPEC2    SPEC2    SPEC2
    // special2 (funct 0x3C-0x3F), by sa << 2 | funct & 3. No split reaches this far: these rows
    // are told apart by their masks over sa and funct (a split here would cost every word a larger
    // table, for words compiled code seldom holds).
    //        0        1        2        3        4        5        6        7
    //  00  VADDAx+  VADDAy+  VADDAz+  VADDAw+  VSUBAx+  VSUBAy+  VSUBAz+  VSUBAw+
    //  08  VMADDAx+ VMADDAy+ VMADDAz+ VMADDAw+ VMSUBAx+ VMSUBAy+ VMSUBAz+ VMSUBAw+
    //  10  VITOF0+  VITOF4+  VITOF12+ VITOF15+ VFTOI0+  VFTOI4+  VFTOI12+ VFTOI15+
    //  18  VMULAx+  VMULAy+  VMULAz+  VMULAw+  VMULAq+  VABS+    VMULAi+  VCLIPw+
    //  20  VADDAq+  VMADDAq+ VADDAi+  VMADDAi+ VSUBAq+  VMSUBAq+ VSUBAi+  VMSUBAi+
    //  28  VADDA+   VMADDA+  VMULA+   -        VSUBA+   VMSUBA+  VOPMULA  VNOP
    //  30  VMOVE+   VMR32+   -        -        VLQI+    VSQI+    VLQD+    VSQD+
    //  38  VDIV+    VSQRT    VRSQRT+  VWAITQ   VMTIR    VMFIR+   VILWR    VISWR
    //  40  VRNEXT+  VRGET+   VRINIT   VRXOR    -        -        -        -
    //  48  -        -        -        -        -        -        -        -
    //  50  -        -        -        -        -        -        -        -
    //  58  -        -        -        -        -        -        -        -
    //  60  -        -        -        -        -        -        -        -
    //  68  -        -        -        -        -        -        -        -
    //  70  -        -        -        -        -        -        -        -
    //  78  -        -        -        -        -        -        -        -
    // COP2 (VU0 macro mode). The ".NI" spellings are the plain moves, accepted but never printed.
    {"QMFC2", Cop(2, 0x01), mCopMove, P, P, F::RtVf},
    {"QMFC2.I", Cop(2, 0x01) | 1, mCopMove, P, P, F::RtVf},
    {"QMFC2.NI", Cop(2, 0x01), mCopMove, 0, P, F::RtVf},
    {"CFC2", Cop(2, 0x02), mCopMove, P, P, F::RtVi},
    {"CFC2.I", Cop(2, 0x02) | 1, mCopMove, P, P, F::RtVi},
    {"CFC2.NI", Cop(2, 0x02), mCopMove, 0, P, F::RtVi},
    {"QMTC2", Cop(2, 0x05), mCopMove, P, P, F::RtVf},
    {"QMTC2.I", Cop(2, 0x05) | 1, mCopMove, P, P, F::RtVf},
    {"QMTC2.NI", Cop(2, 0x05), mCopMove, 0, P, F::RtVf},
    {"CTC2", Cop(2, 0x06), mCopMove, P, P, F::RtVi},
    {"CTC2.I", Cop(2, 0x06) | 1, mCopMove, P, P, F::RtVi},
    {"CTC2.NI", Cop(2, 0x06), mCopMove, 0, P, F::RtVi},
    {"BC2F", Cop(2, 0x08) | 0x00 << 16, mBc, P, P, F::Target},
    {"BC2T", Cop(2, 0x08) | 0x01 << 16, mBc, P, P, F::Target},
    {"BC2FL", Cop(2, 0x08) | 0x02 << 16, mBc, P, P, F::Target},
    {"BC2TL", Cop(2, 0x08) | 0x03 << 16, mBc, P, P, F::Target},
    {"VIADD", Vu(0, 0, 0x30), mFmt, P, P, F::ViSaRdRt},
    {"VISUB", Vu(0, 0, 0x31), mFmt, P, P, F::ViSaRdRt},
    {"VIADDI", Vu(0, 0, 0x32), mFmt, P, P, F::ViRtRdImm},
    {"VIAND", Vu(0, 0, 0x34), mFmt, P, P, F::ViSaRdRt},
    {"VIOR", Vu(0, 0, 0x35), mFmt, P, P, F::ViSaRdRt},
    {"VCALLMS", Vu(0, 0, 0x38), mFmt, P, P, F::Imm15},
    {"VNOP", 0x4A0002FF, kExact, P, P, F::None},
    {"VWAITQ", 0x4A0003BF, kExact, P, P, F::None},
    {"VCALLMSR", 0x4A00D839, kExact, P, P, F::None},
    // Element selector fsf in bits 21-22, so only bits 23-24 of the dest field are fixed.
    {"VMTIR", Vu(0, 0x0F, 0x3C), 0xFF8007FF, P, P, F::ViRtVfElem},
    {"VRINIT", Vu(0, 0x10, 0x3E), 0xFF8007FF | kRt, P, P, F::RVfElem},
    {"VRXOR", Vu(0, 0x10, 0x3F), 0xFF8007FF | kRt, P, P, F::RVfElem},
    {"VILWR.X", Vu(8, 0x0F, 0x3E), mCopMove, P, P, F::ViRtViParen},
    {"VILWR.Y", Vu(4, 0x0F, 0x3E), mCopMove, P, P, F::ViRtViParen},
    {"VILWR.Z", Vu(2, 0x0F, 0x3E), mCopMove, P, P, F::ViRtViParen},
    {"VILWR.W", Vu(1, 0x0F, 0x3E), mCopMove, P, P, F::ViRtViParen},
    {"VISWR.X", Vu(8, 0x0F, 0x3F), mCopMove, P, P, F::ViRtViParen},
    {"VISWR.Y", Vu(4, 0x0F, 0x3F), mCopMove, P, P, F::ViRtViParen},
    {"VISWR.Z", Vu(2, 0x0F, 0x3F), mCopMove, P, P, F::ViRtViParen},
    {"VISWR.W", Vu(1, 0x0F, 0x3F), mCopMove, P, P, F::ViRtViParen},
    {"VOPMULA", Vu(0xE, 0x0B, 0x3E), mCopMove, P, P, F::VfRdRt},
    {"VOPMSUB", Vu(0xE, 0, 0x2E), mFmt, P, P, F::VfSaRdRt},
    // ftf in bits 23-24 is printed; fsf (bits 21-22) and fs must be zero.
    {"VSQRT", Vu(0, 0x0E, 0x3D), 0xFE60FFFF, P, P, F::QVfElem},
    // The full VU0 macro set, read only with the switch on. special1 by funct:
    {"VADDx", Vu(0, 0, 0x00), mVuD, V, V, F::DFdFsBc},
    {"VADDy", Vu(0, 0, 0x01), mVuD, V, V, F::DFdFsBc},
    {"VADDz", Vu(0, 0, 0x02), mVuD, V, V, F::DFdFsBc},
    {"VADDw", Vu(0, 0, 0x03), mVuD, V, V, F::DFdFsBc},
    {"VSUBx", Vu(0, 0, 0x04), mVuD, V, V, F::DFdFsBc},
    {"VSUBy", Vu(0, 0, 0x05), mVuD, V, V, F::DFdFsBc},
    {"VSUBz", Vu(0, 0, 0x06), mVuD, V, V, F::DFdFsBc},
    {"VSUBw", Vu(0, 0, 0x07), mVuD, V, V, F::DFdFsBc},
    {"VMADDx", Vu(0, 0, 0x08), mVuD, V, V, F::DFdFsBc},
    {"VMADDy", Vu(0, 0, 0x09), mVuD, V, V, F::DFdFsBc},
    {"VMADDz", Vu(0, 0, 0x0A), mVuD, V, V, F::DFdFsBc},
    {"VMADDw", Vu(0, 0, 0x0B), mVuD, V, V, F::DFdFsBc},
    {"VMSUBx", Vu(0, 0, 0x0C), mVuD, V, V, F::DFdFsBc},
    {"VMSUBy", Vu(0, 0, 0x0D), mVuD, V, V, F::DFdFsBc},
    {"VMSUBz", Vu(0, 0, 0x0E), mVuD, V, V, F::DFdFsBc},
    {"VMSUBw", Vu(0, 0, 0x0F), mVuD, V, V, F::DFdFsBc},
    {"VMAXx", Vu(0, 0, 0x10), mVuD, V, V, F::DFdFsBc},
    {"VMAXy", Vu(0, 0, 0x11), mVuD, V, V, F::DFdFsBc},
    {"VMAXz", Vu(0, 0, 0x12), mVuD, V, V, F::DFdFsBc},
    {"VMAXw", Vu(0, 0, 0x13), mVuD, V, V, F::DFdFsBc},
    {"VMINIx", Vu(0, 0, 0x14), mVuD, V, V, F::DFdFsBc},
    {"VMINIy", Vu(0, 0, 0x15), mVuD, V, V, F::DFdFsBc},
    {"VMINIz", Vu(0, 0, 0x16), mVuD, V, V, F::DFdFsBc},
    {"VMINIw", Vu(0, 0, 0x17), mVuD, V, V, F::DFdFsBc},
    {"VMULx", Vu(0, 0, 0x18), mVuD, V, V, F::DFdFsBc},
    {"VMULy", Vu(0, 0, 0x19), mVuD, V, V, F::DFdFsBc},
    {"VMULz", Vu(0, 0, 0x1A), mVuD, V, V, F::DFdFsBc},
    {"VMULw", Vu(0, 0, 0x1B), mVuD, V, V, F::DFdFsBc},
    {"VMULq", Vu(0, 0, 0x1C), mVuD | kRt, V, V, F::DFdFsQ},
    {"VMAXi", Vu(0, 0, 0x1D), mVuD | kRt, V, V, F::DFdFsI},
    {"VMULi", Vu(0, 0, 0x1E), mVuD | kRt, V, V, F::DFdFsI},
    {"VMINIi", Vu(0, 0, 0x1F), mVuD | kRt, V, V, F::DFdFsI},
    {"VADDq", Vu(0, 0, 0x20), mVuD | kRt, V, V, F::DFdFsQ},
    {"VMADDq", Vu(0, 0, 0x21), mVuD | kRt, V, V, F::DFdFsQ},
    {"VADDi", Vu(0, 0, 0x22), mVuD | kRt, V, V, F::DFdFsI},
    {"VMADDi", Vu(0, 0, 0x23), mVuD | kRt, V, V, F::DFdFsI},
    {"VSUBq", Vu(0, 0, 0x24), mVuD | kRt, V, V, F::DFdFsQ},
    {"VMSUBq", Vu(0, 0, 0x25), mVuD | kRt, V, V, F::DFdFsQ},
    {"VSUBi", Vu(0, 0, 0x26), mVuD | kRt, V, V, F::DFdFsI},
    {"VMSUBi", Vu(0, 0, 0x27), mVuD | kRt, V, V, F::DFdFsI},
    {"VADD", Vu(0, 0, 0x28), mVuD, V, V, F::DFdFsFt},
    {"VMADD", Vu(0, 0, 0x29), mVuD, V, V, F::DFdFsFt},
    {"VMUL", Vu(0, 0, 0x2A), mVuD, V, V, F::DFdFsFt},
    {"VMAX", Vu(0, 0, 0x2B), mVuD, V, V, F::DFdFsFt},
    {"VSUB", Vu(0, 0, 0x2C), mVuD, V, V, F::DFdFsFt},
    {"VMSUB", Vu(0, 0, 0x2D), mVuD, V, V, F::DFdFsFt},
    {"VMINI", Vu(0, 0, 0x2F), mVuD, V, V, F::DFdFsFt},
    // special2, by sa << 2 | funct & 3.
    {"VADDAx", Vu(0, 0x00, 0x3C), mVu2D, V, V, F::DAccFsBc},
    {"VADDAy", Vu(0, 0x00, 0x3D), mVu2D, V, V, F::DAccFsBc},
    {"VADDAz", Vu(0, 0x00, 0x3E), mVu2D, V, V, F::DAccFsBc},
    {"VADDAw", Vu(0, 0x00, 0x3F), mVu2D, V, V, F::DAccFsBc},
    {"VSUBAx", Vu(0, 0x01, 0x3C), mVu2D, V, V, F::DAccFsBc},
    {"VSUBAy", Vu(0, 0x01, 0x3D), mVu2D, V, V, F::DAccFsBc},
    {"VSUBAz", Vu(0, 0x01, 0x3E), mVu2D, V, V, F::DAccFsBc},
    {"VSUBAw", Vu(0, 0x01, 0x3F), mVu2D, V, V, F::DAccFsBc},
    {"VMADDAx", Vu(0, 0x02, 0x3C), mVu2D, V, V, F::DAccFsBc},
    {"VMADDAy", Vu(0, 0x02, 0x3D), mVu2D, V, V, F::DAccFsBc},
    {"VMADDAz", Vu(0, 0x02, 0x3E), mVu2D, V, V, F::DAccFsBc},
    {"VMADDAw", Vu(0, 0x02, 0x3F), mVu2D, V, V, F::DAccFsBc},
    {"VMSUBAx", Vu(0, 0x03, 0x3C), mVu2D, V, V, F::DAccFsBc},
    {"VMSUBAy", Vu(0, 0x03, 0x3D), mVu2D, V, V, F::DAccFsBc},
    {"VMSUBAz", Vu(0, 0x03, 0x3E), mVu2D, V, V, F::DAccFsBc},
    {"VMSUBAw", Vu(0, 0x03, 0x3F), mVu2D, V, V, F::DAccFsBc},
    {"VITOF0", Vu(0, 0x04, 0x3C), mVu2D, V, V, F::DFtFs},
    {"VITOF4", Vu(0, 0x04, 0x3D), mVu2D, V, V, F::DFtFs},
    {"VITOF12", Vu(0, 0x04, 0x3E), mVu2D, V, V, F::DFtFs},
    {"VITOF15", Vu(0, 0x04, 0x3F), mVu2D, V, V, F::DFtFs},
    {"VFTOI0", Vu(0, 0x05, 0x3C), mVu2D, V, V, F::DFtFs},
    {"VFTOI4", Vu(0, 0x05, 0x3D), mVu2D, V, V, F::DFtFs},
    {"VFTOI12", Vu(0, 0x05, 0x3E), mVu2D, V, V, F::DFtFs},
    {"VFTOI15", Vu(0, 0x05, 0x3F), mVu2D, V, V, F::DFtFs},
    {"VMULAx", Vu(0, 0x06, 0x3C), mVu2D, V, V, F::DAccFsBc},
    {"VMULAy", Vu(0, 0x06, 0x3D), mVu2D, V, V, F::DAccFsBc},
    {"VMULAz", Vu(0, 0x06, 0x3E), mVu2D, V, V, F::DAccFsBc},
    {"VMULAw", Vu(0, 0x06, 0x3F), mVu2D, V, V, F::DAccFsBc},
    {"VMULAq", Vu(0, 0x07, 0x3C), mVu2D | kRt, V, V, F::DAccFsQ},
    {"VABS", Vu(0, 0x07, 0x3D), mVu2D, V, V, F::DFtFs},
    {"VMULAi", Vu(0, 0x07, 0x3E), mVu2D | kRt, V, V, F::DAccFsI},
    {"VCLIPw.xyz", Vu(0xE, 0x07, 0x3F), mFmt | kSa, V, V, F::FsBc},
    {"VADDAq", Vu(0, 0x08, 0x3C), mVu2D | kRt, V, V, F::DAccFsQ},
    {"VMADDAq", Vu(0, 0x08, 0x3D), mVu2D | kRt, V, V, F::DAccFsQ},
    {"VADDAi", Vu(0, 0x08, 0x3E), mVu2D | kRt, V, V, F::DAccFsI},
    {"VMADDAi", Vu(0, 0x08, 0x3F), mVu2D | kRt, V, V, F::DAccFsI},
    {"VSUBAq", Vu(0, 0x09, 0x3C), mVu2D | kRt, V, V, F::DAccFsQ},
    {"VMSUBAq", Vu(0, 0x09, 0x3D), mVu2D | kRt, V, V, F::DAccFsQ},
    {"VSUBAi", Vu(0, 0x09, 0x3E), mVu2D | kRt, V, V, F::DAccFsI},
    {"VMSUBAi", Vu(0, 0x09, 0x3F), mVu2D | kRt, V, V, F::DAccFsI},
    {"VADDA", Vu(0, 0x0A, 0x3C), mVu2D, V, V, F::DAccFsFt},
    {"VMADDA", Vu(0, 0x0A, 0x3D), mVu2D, V, V, F::DAccFsFt},
    {"VMULA", Vu(0, 0x0A, 0x3E), mVu2D, V, V, F::DAccFsFt},
    {"VSUBA", Vu(0, 0x0B, 0x3C), mVu2D, V, V, F::DAccFsFt},
    {"VMSUBA", Vu(0, 0x0B, 0x3D), mVu2D, V, V, F::DAccFsFt},
    {"VMOVE", Vu(0, 0x0C, 0x3C), mVu2D, V, V, F::DFtFs},
    {"VMR32", Vu(0, 0x0C, 0x3D), mVu2D, V, V, F::DFtFs},
    {"VLQI", Vu(0, 0x0D, 0x3C), mVu2D, V, V, F::DFtInc},
    {"VSQI", Vu(0, 0x0D, 0x3D), mVu2D, V, V, F::DFsInc},
    {"VLQD", Vu(0, 0x0D, 0x3E), mVu2D, V, V, F::DFtDec},
    {"VSQD", Vu(0, 0x0D, 0x3F), mVu2D, V, V, F::DFsDec},
    {"VDIV", Vu(0, 0x0E, 0x3C), mVu2D, V, V, F::QVfElem2},
    {"VRSQRT", Vu(0, 0x0E, 0x3E), mVu2D, V, V, F::QVfElem2},
    {"VMFIR", Vu(0, 0x0F, 0x3D), mVu2D, V, V, F::DFtIs},
    {"VRNEXT", Vu(0, 0x10, 0x3C), mVu2D | kRd, V, V, F::DFtR},
    {"VRGET", Vu(0, 0x10, 0x3D), mVu2D | kRd, V, V, F::DFtR},
    // The quadword loads and stores of the VF registers.
    {"LQC2", Op(0x36), mI, V, V, F::VfOffBase},
    {"SQC2", Op(0x3E), mI, V, V, F::VfOffBase},

    // COP2 (op 0x12) on the R3000, by rs; only with the full coprocessor 2 (SET_GTE).
    //        0      1      2      3      4      5      6      7
    //  00  MFC2   -      CFC2   -      MTC2   -      CTC2   -
    //  08  -      -      -      -      -      -      -      -
    //  10  CO     CO     CO     CO     CO     CO     CO     CO
    //  18  CO     CO     CO     CO     CO     CO     CO     CO
    // CO (rs 0x10-0x1F): the GTE commands, by funct.
    //        0      1      2      3      4      5      6      7
    //  00  -      RTPS   -      -      -      -      NCLIP  -
    //  08  -      -      -      -      OP     -      -      -
    //  10  DPCS   INTPL  MVMVA  NCDS   CDP    -      NCDT   -
    //  18  -      -      -      NCCS   CC     -      NCS    -
    //  20  NCT    -      -      -      -      -      -      -
    //  28  SQR    DPCL   DPCT   -      -      AVSZ3  AVSZ4  -
    //  30  RTPT   -      -      -      -      -      -      -
    //  38  -      -      -      -      -      GPF    GPL    NCCT
    // The GTE of the R3000, read only with the switch on: moves, loads and stores.
    {"MFC2", Cop(2, 0x00), mCopMove, G, G, F::RtGteData},
    {"CFC2", Cop(2, 0x02), mCopMove, G, G, F::RtGteCtrl},
    {"MTC2", Cop(2, 0x04), mCopMove, G, G, F::RtGteData},
    {"CTC2", Cop(2, 0x06), mCopMove, G, G, F::RtGteCtrl},
    {"LWC2", Op(0x32), mI, G, G, F::GteOffBase},
    {"SWC2", Op(0x3A), mI, G, G, F::GteOffBase},
    // The commands, by number in funct. The copy of a number in bits 20-24 is not read by the GTE,
    // so it does not tell rows apart; the assembler writes the one the Sony tools write.
    {"RTPS", Gte(0x01, 0x01), mGte, G, G, F::Gte},
    {"NCLIP", Gte(0x14, 0x06), mGte, G, G, F::Gte},
    {"OP", Gte(0x17, 0x0C), mGte, G, G, F::Gte},
    {"DPCS", Gte(0x07, 0x10), mGte, G, G, F::Gte},
    {"INTPL", Gte(0x09, 0x11), mGte, G, G, F::Gte},
    {"MVMVA", Gte(0x04, 0x12), mMvmva, G, G, F::Mvmva},
    {"NCDS", Gte(0x0E, 0x13), mGte, G, G, F::Gte},
    {"CDP", Gte(0x12, 0x14), mGte, G, G, F::Gte},
    {"NCDT", Gte(0x0F, 0x16), mGte, G, G, F::Gte},
    {"NCCS", Gte(0x10, 0x1B), mGte, G, G, F::Gte},
    {"CC", Gte(0x13, 0x1C), mGte, G, G, F::Gte},
    {"NCS", Gte(0x0C, 0x1E), mGte, G, G, F::Gte},
    {"NCT", Gte(0x0D, 0x20), mGte, G, G, F::Gte},
    {"SQR", Gte(0x0A, 0x28), mGte, G, G, F::Gte},
    {"DPCL", Gte(0x06, 0x29), mGte, G, G, F::Gte},
    // Depth cue colour light: sources spell it both ways.
    {"DCPL", Gte(0x06, 0x29), mGte, 0, G, F::Gte},
    {"DPCT", Gte(0x0F, 0x2A), mGte, G, G, F::Gte},
    {"AVSZ3", Gte(0x15, 0x2D), mGte, G, G, F::Gte},
    {"AVSZ4", Gte(0x16, 0x2E), mGte, G, G, F::Gte},
    {"RTPT", Gte(0x02, 0x30), mGte, G, G, F::Gte},
    {"GPF", Gte(0x19, 0x3D), mGte, G, G, F::Gte},
    {"GPL", Gte(0x1A, 0x3E), mGte, G, G, F::Gte},
    {"NCCT", Gte(0x11, 0x3F), mGte, G, G, F::Gte},
};

} // namespace

std::span<const InsnRow> InsnRows() {
    return kRows;
}

const InsnRow* AsmRowOf(uint8_t cpu, const char* mnemonic) {
    for (const InsnRow& r : kRows)
        if ((r.asmCpus & cpu) && std::strcmp(r.mnemonic, mnemonic) == 0) return &r;
    return nullptr;
}

// Opcode first, then the sub-code that opcode uses, and for the coprocessor operations and the MMI
// sub-tables one field more: the same split the maps above draw.
Split SplitFor(int depth, uint32_t op, uint32_t sub) {
    if (depth == 0) return {26, 6};
    if (depth == 1) {
        if (op == 0x00 || op == 0x1C) return {0, 6};  // SPECIAL, MMI: funct
        if (op == 0x01) return {16, 5};               // REGIMM: rt
        if (op >= 0x10 && op <= 0x12) return {21, 5}; // COP0-2: rs
        return {0, 0};
    }
    if (depth == 2) {
        if (op >= 0x10 && op <= 0x12 && sub >= 0x10) return {0, 6}; // CO operations: funct
        if (op == 0x1C &&
            (sub == 0x08 || sub == 0x09 || sub == 0x28 || sub == 0x29 || sub == 0x30 || sub == 0x31))
            return {6, 5}; // MMI0-3, PMFHL, PMTHL: sa
    }
    return {0, 0};
}
