// The instruction rows of the R5900, R3000 and R4300i, decode and assembly sides together.
#include "disasm/InsnTable.h"

namespace {

using F = OperandTemplate;

constexpr uint8_t P = CPU_R5900, X = CPU_R3000, N = CPU_R4300;
constexpr uint8_t PN = P | N, ALL = P | X | N;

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

constexpr InsnRow kRows[] = {
    // SPECIAL
    {"NOP", 0x00000000, kExact, ALL, 0, PT_None, F::None},
    {"SLL", Special(0x00), mShift, ALL, ALL, PT_RdRtSa, F::RdRtSa},
    {"SRL", Special(0x02), mShift, ALL, ALL, PT_RdRtSa, F::RdRtSa},
    {"SRA", Special(0x03), mShift, ALL, ALL, PT_RdRtSa, F::RdRtSa},
    {"SLLV", Special(0x04), mR, ALL, ALL, PT_RdRtRs, F::RdRtRs},
    {"SRLV", Special(0x06), mR, ALL, ALL, PT_RdRtRs, F::RdRtRs},
    {"SRAV", Special(0x07), mR, ALL, ALL, PT_RdRtRs, F::RdRtRs},
    {"JR", Special(0x08), mMoveTo, ALL, ALL, PT_Rs, F::Rs},
    {"JALR", Special(0x09), kOp | kRt | kSa | kFn, ALL, ALL, PT_RdRs, F::RdRs},
    {"MOVZ", Special(0x0A), mR, P, P, PT_RdRsRt, F::RdRsRt},
    {"MOVN", Special(0x0B), mR, P, P, PT_RdRsRt, F::RdRsRt},
    {"SYSCALL", Special(0x0C), mFn, ALL, ALL, PT_Code20, F::CodeForm},
    {"BREAK", Special(0x0D), mFn, ALL, ALL, PT_Code20, F::CodeForm},
    {"SYNC", Special(0x0F), kOp | kRs | kRt | kRd | kFn, ALL, ALL, PT_Sa, F::SyncForm},
    {"MFHI", Special(0x10), mMoveFrom, ALL, ALL, PT_Rd, F::Rd},
    {"MTHI", Special(0x11), mMoveTo, ALL, ALL, PT_Rs, F::Rs},
    {"MFLO", Special(0x12), mMoveFrom, ALL, ALL, PT_Rd, F::Rd},
    {"MTLO", Special(0x13), mMoveTo, ALL, ALL, PT_Rs, F::Rs},
    {"DSLLV", Special(0x14), mR, PN, PN, PT_RdRtRs, F::RdRtRs},
    {"DSRLV", Special(0x16), mR, PN, PN, PT_RdRtRs, F::RdRtRs},
    {"DSRAV", Special(0x17), mR, PN, PN, PT_RdRtRs, F::RdRtRs},
    // The R5900 multiplies write rd as well; the others keep rd zero.
    {"MULT", Special(0x18), mR, P, P, PT_RdRsRt, F::MultiplyForm},
    {"MULTU", Special(0x19), mR, P, P, PT_RdRsRt, F::MultiplyForm},
    {"MULT", Special(0x18), mMulDiv, X | N, X | N, PT_RsRt, F::RsRt},
    {"MULTU", Special(0x19), mMulDiv, X | N, X | N, PT_RsRt, F::RsRt},
    {"DIV", Special(0x1A), mMulDiv, ALL, ALL, PT_RsRt, F::RsRt},
    {"DIVU", Special(0x1B), mMulDiv, ALL, ALL, PT_RsRt, F::RsRt},
    {"DMULT", Special(0x1C), mMulDiv, N, N, PT_RsRt, F::RsRt},
    {"DMULTU", Special(0x1D), mMulDiv, N, N, PT_RsRt, F::RsRt},
    {"DDIV", Special(0x1E), mMulDiv, N, N, PT_RsRt, F::RsRt},
    {"DDIVU", Special(0x1F), mMulDiv, N, N, PT_RsRt, F::RsRt},
    {"ADD", Special(0x20), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"ADDU", Special(0x21), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"SUB", Special(0x22), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"SUBU", Special(0x23), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"AND", Special(0x24), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"OR", Special(0x25), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"XOR", Special(0x26), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"NOR", Special(0x27), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"MFSA", Special(0x28), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"MTSA", Special(0x29), mMoveTo, P, P, PT_Rs, F::Rs},
    {"SLT", Special(0x2A), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"SLTU", Special(0x2B), mR, ALL, ALL, PT_RdRsRt, F::RdRsRt},
    {"DADD", Special(0x2C), mR, PN, PN, PT_RdRsRt, F::RdRsRt},
    {"DADDU", Special(0x2D), mR, PN, PN, PT_RdRsRt, F::RdRsRt},
    {"DSUB", Special(0x2E), mR, PN, PN, PT_RdRsRt, F::RdRsRt},
    {"DSUBU", Special(0x2F), mR, PN, PN, PT_RdRsRt, F::RdRsRt},
    {"TGE", Special(0x30), mFn, PN, PN, PT_Trap, F::TrapForm},
    {"TGEU", Special(0x31), mFn, PN, PN, PT_Trap, F::TrapForm},
    {"TLT", Special(0x32), mFn, PN, PN, PT_Trap, F::TrapForm},
    {"TLTU", Special(0x33), mFn, PN, PN, PT_Trap, F::TrapForm},
    {"TEQ", Special(0x34), mFn, PN, PN, PT_Trap, F::TrapForm},
    {"TNE", Special(0x36), mFn, PN, PN, PT_Trap, F::TrapForm},
    {"DSLL", Special(0x38), mShift, PN, PN, PT_RdRtSa, F::RdRtSa},
    {"DSRL", Special(0x3A), mShift, PN, PN, PT_RdRtSa, F::RdRtSa},
    {"DSRA", Special(0x3B), mShift, PN, PN, PT_RdRtSa, F::RdRtSa},
    {"DSLL32", Special(0x3C), mShift, PN, PN, PT_RdRtSa, F::RdRtSa},
    {"DSRL32", Special(0x3E), mShift, PN, PN, PT_RdRtSa, F::RdRtSa},
    {"DSRA32", Special(0x3F), mShift, PN, PN, PT_RdRtSa, F::RdRtSa},

    // REGIMM
    {"BLTZ", Regimm(0x00), mRegimm, ALL, ALL, PT_RsTarget, F::BranchRs},
    {"BGEZ", Regimm(0x01), mRegimm, ALL, ALL, PT_RsTarget, F::BranchRs},
    {"BLTZL", Regimm(0x02), mRegimm, PN, PN, PT_RsTarget, F::BranchRs},
    {"BGEZL", Regimm(0x03), mRegimm, PN, PN, PT_RsTarget, F::BranchRs},
    {"TGEI", Regimm(0x08), mRegimm, PN, PN, PT_RsImm, F::RsImm},
    {"TGEIU", Regimm(0x09), mRegimm, PN, PN, PT_RsImm, F::RsImm},
    {"TLTI", Regimm(0x0A), mRegimm, PN, PN, PT_RsImm, F::RsImm},
    {"TLTIU", Regimm(0x0B), mRegimm, PN, PN, PT_RsImm, F::RsImm},
    {"TEQI", Regimm(0x0C), mRegimm, PN, PN, PT_RsImm, F::RsImm},
    {"TNEI", Regimm(0x0E), mRegimm, PN, PN, PT_RsImm, F::RsImm},
    {"BLTZAL", Regimm(0x10), mRegimm, ALL, ALL, PT_RsTarget, F::BranchRs},
    {"BGEZAL", Regimm(0x11), mRegimm, ALL, ALL, PT_RsTarget, F::BranchRs},
    {"BLTZALL", Regimm(0x12), mRegimm, PN, PN, PT_RsTarget, F::BranchRs},
    {"BGEZALL", Regimm(0x13), mRegimm, PN, PN, PT_RsTarget, F::BranchRs},
    {"MTSAB", Regimm(0x18), mRegimm, P, P, PT_RsImm, F::RsImm},
    {"MTSAH", Regimm(0x19), mRegimm, P, P, PT_RsImm, F::RsImm},

    // Jumps, branches and immediates
    {"J", Op(0x02), mI, ALL, ALL, PT_Jump, F::Jump},
    {"JAL", Op(0x03), mI, ALL, ALL, PT_Jump, F::Jump},
    {"BEQZ", Op(0x04), kOp | kRt, ALL, 0, PT_RsTarget, F::None},
    {"BNEZ", Op(0x05), kOp | kRt, ALL, 0, PT_RsTarget, F::None},
    {"BEQ", Op(0x04), mI, ALL, ALL, PT_RsRtTarget, F::BranchRsRt},
    {"BNE", Op(0x05), mI, ALL, ALL, PT_RsRtTarget, F::BranchRsRt},
    {"BLEZ", Op(0x06), kOp | kRt, ALL, ALL, PT_RsTarget, F::BranchRs},
    {"BGTZ", Op(0x07), kOp | kRt, ALL, ALL, PT_RsTarget, F::BranchRs},
    {"ADDI", Op(0x08), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"ADDIU", Op(0x09), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"SLTI", Op(0x0A), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"SLTIU", Op(0x0B), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"ANDI", Op(0x0C), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"ORI", Op(0x0D), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"XORI", Op(0x0E), mI, ALL, ALL, PT_RtRsImm, F::RtRsImm},
    {"LUI", Op(0x0F), kOp | kRs, ALL, ALL, PT_RtImm, F::RtImm},
    // Only the R5900 shortens the likely forms against register 0.
    {"BEQZL", Op(0x14), kOp | kRt, P, 0, PT_RsTarget, F::None},
    {"BNEZL", Op(0x15), kOp | kRt, P, 0, PT_RsTarget, F::None},
    {"BEQL", Op(0x14), mI, PN, PN, PT_RsRtTarget, F::BranchRsRt},
    {"BNEL", Op(0x15), mI, PN, PN, PT_RsRtTarget, F::BranchRsRt},
    {"BLEZL", Op(0x16), kOp | kRt, PN, PN, PT_RsTarget, F::BranchRs},
    {"BGTZL", Op(0x17), kOp | kRt, PN, PN, PT_RsTarget, F::BranchRs},
    {"DADDI", Op(0x18), mI, PN, PN, PT_RtRsImm, F::RtRsImm},
    {"DADDIU", Op(0x19), mI, PN, PN, PT_RtRsImm, F::RtRsImm},

    // COP0
    {"MFC0", Cop(0, 0x00), mCopMove, ALL, ALL, PT_RtCop0, F::RtRd},
    {"MTC0", Cop(0, 0x04), mCopMove, ALL, ALL, PT_RtCop0, F::RtRd},
    {"BC0F", Cop(0, 0x08) | 0x00 << 16, mBc, P, P, PT_Target, F::BranchFlag},
    {"BC0T", Cop(0, 0x08) | 0x01 << 16, mBc, P, P, PT_Target, F::BranchFlag},
    {"BC0FL", Cop(0, 0x08) | 0x02 << 16, mBc, P, P, PT_Target, F::BranchFlag},
    {"BC0TL", Cop(0, 0x08) | 0x03 << 16, mBc, P, P, PT_Target, F::BranchFlag},
    {"TLBR", 0x42000001, kExact, ALL, ALL, PT_None, F::NoOperands},
    {"TLBWI", 0x42000002, kExact, ALL, ALL, PT_None, F::NoOperands},
    {"TLBWR", 0x42000006, kExact, ALL, ALL, PT_None, F::NoOperands},
    {"TLBP", 0x42000008, kExact, ALL, ALL, PT_None, F::NoOperands},
    {"RFE", 0x42000010, kExact, X, X, PT_None, F::NoOperands},
    {"ERET", 0x42000018, kExact, PN, PN, PT_None, F::NoOperands},
    {"EI", 0x42000038, kExact, P, P, PT_None, F::NoOperands},
    {"DI", 0x42000039, kExact, P, P, PT_None, F::NoOperands},

    // COP1 moves and branches
    {"MFC1", Cop(1, 0x00), mCopMove, PN, PN, PT_RtFs, F::RtRd},
    {"DMFC1", Cop(1, 0x01), mCopMove, N, N, PT_RtFs, F::RtRd},
    {"CFC1", Cop(1, 0x02), mCopMove, PN, PN, PT_RtFs, F::RtRd},
    {"MTC1", Cop(1, 0x04), mCopMove, PN, PN, PT_RtFs, F::RtRd},
    {"DMTC1", Cop(1, 0x05), mCopMove, N, N, PT_RtFs, F::RtRd},
    {"CTC1", Cop(1, 0x06), mCopMove, PN, PN, PT_RtFs, F::RtRd},
    {"BC1F", Cop(1, 0x08) | 0x00 << 16, mBc, PN, PN, PT_Target, F::BranchFlag},
    {"BC1T", Cop(1, 0x08) | 0x01 << 16, mBc, PN, PN, PT_Target, F::BranchFlag},
    {"BC1FL", Cop(1, 0x08) | 0x02 << 16, mBc, PN, PN, PT_Target, F::BranchFlag},
    {"BC1TL", Cop(1, 0x08) | 0x03 << 16, mBc, PN, PN, PT_Target, F::BranchFlag},

    // FPU, single precision (the R5900 has no other format besides the W source of CVT.S.W)
    {"ADD.S", Fpu(kFmtS, 0x00), mFmt, PN, PN, PT_FdFsFt, F::FdFsFt},
    {"SUB.S", Fpu(kFmtS, 0x01), mFmt, PN, PN, PT_FdFsFt, F::FdFsFt},
    {"MUL.S", Fpu(kFmtS, 0x02), mFmt, PN, PN, PT_FdFsFt, F::FdFsFt},
    {"DIV.S", Fpu(kFmtS, 0x03), mFmt, PN, PN, PT_FdFsFt, F::FdFsFt},
    // The R5900 takes the square root of ft, the R4300i of fs.
    {"SQRT.S", Fpu(kFmtS, 0x04), mFmt | kRd, P, P, PT_FdFt, F::FdFt},
    {"SQRT.S", Fpu(kFmtS, 0x04), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"ABS.S", Fpu(kFmtS, 0x05), mFmt | kRt, PN, PN, PT_FdFs, F::FdFs},
    {"MOV.S", Fpu(kFmtS, 0x06), mFmt | kRt, PN, PN, PT_FdFs, F::FdFs},
    {"NEG.S", Fpu(kFmtS, 0x07), mFmt | kRt, PN, PN, PT_FdFs, F::FdFs},
    {"ROUND.L.S", Fpu(kFmtS, 0x08), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"TRUNC.L.S", Fpu(kFmtS, 0x09), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CEIL.L.S", Fpu(kFmtS, 0x0A), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"FLOOR.L.S", Fpu(kFmtS, 0x0B), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"ROUND.W.S", Fpu(kFmtS, 0x0C), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"TRUNC.W.S", Fpu(kFmtS, 0x0D), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CEIL.W.S", Fpu(kFmtS, 0x0E), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"FLOOR.W.S", Fpu(kFmtS, 0x0F), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"RSQRT.S", Fpu(kFmtS, 0x16), mFmt, P, P, PT_FdFsFt, F::FdFsFt},
    {"ADDA.S", Fpu(kFmtS, 0x18), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"SUBA.S", Fpu(kFmtS, 0x19), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"MULA.S", Fpu(kFmtS, 0x1A), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"MADD.S", Fpu(kFmtS, 0x1C), mFmt, P, P, PT_FdFsFt, F::FdFsFt},
    {"MSUB.S", Fpu(kFmtS, 0x1D), mFmt, P, P, PT_FdFsFt, F::FdFsFt},
    {"MADDA.S", Fpu(kFmtS, 0x1E), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"MSUBA.S", Fpu(kFmtS, 0x1F), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"CVT.D.S", Fpu(kFmtS, 0x21), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CVT.W.S", Fpu(kFmtS, 0x24), mFmt | kRt, PN, PN, PT_FdFs, F::FdFs},
    {"CVT.L.S", Fpu(kFmtS, 0x25), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"MAX.S", Fpu(kFmtS, 0x28), mFmt, P, P, PT_FdFsFt, F::FdFsFt},
    {"MIN.S", Fpu(kFmtS, 0x29), mFmt, P, P, PT_FdFsFt, F::FdFsFt},
    // Comparisons: the R5900 knows four conditions and numbers LT and LE differently.
    {"C.F.S", Fpu(kFmtS, 0x30), mFmt | kSa, PN, PN, PT_FsFt, F::RdRt},
    {"C.UN.S", Fpu(kFmtS, 0x31), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.EQ.S", Fpu(kFmtS, 0x32), mFmt | kSa, PN, PN, PT_FsFt, F::RdRt},
    {"C.UEQ.S", Fpu(kFmtS, 0x33), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.LT.S", Fpu(kFmtS, 0x34), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"C.OLT.S", Fpu(kFmtS, 0x34), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.ULT.S", Fpu(kFmtS, 0x35), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.LE.S", Fpu(kFmtS, 0x36), mFmt | kSa, P, P, PT_FsFt, F::RdRt},
    {"C.OLE.S", Fpu(kFmtS, 0x36), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.ULE.S", Fpu(kFmtS, 0x37), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.SF.S", Fpu(kFmtS, 0x38), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.NGLE.S", Fpu(kFmtS, 0x39), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.SEQ.S", Fpu(kFmtS, 0x3A), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.NGL.S", Fpu(kFmtS, 0x3B), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.LT.S", Fpu(kFmtS, 0x3C), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.NGE.S", Fpu(kFmtS, 0x3D), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.LE.S", Fpu(kFmtS, 0x3E), mFmt | kSa, N, N, PT_FsFt, F::RdRt},
    {"C.NGT.S", Fpu(kFmtS, 0x3F), mFmt | kSa, N, N, PT_FsFt, F::RdRt},

    // FPU, double precision (R4300i)
    {"ADD.D", Fpu(kFmtD, 0x00), mFmt, N, N, PT_FdFsFt, F::FdFsFt},
    {"SUB.D", Fpu(kFmtD, 0x01), mFmt, N, N, PT_FdFsFt, F::FdFsFt},
    {"MUL.D", Fpu(kFmtD, 0x02), mFmt, N, N, PT_FdFsFt, F::FdFsFt},
    {"DIV.D", Fpu(kFmtD, 0x03), mFmt, N, N, PT_FdFsFt, F::FdFsFt},
    {"SQRT.D", Fpu(kFmtD, 0x04), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"ABS.D", Fpu(kFmtD, 0x05), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"MOV.D", Fpu(kFmtD, 0x06), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"NEG.D", Fpu(kFmtD, 0x07), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"ROUND.L.D", Fpu(kFmtD, 0x08), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"TRUNC.L.D", Fpu(kFmtD, 0x09), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CEIL.L.D", Fpu(kFmtD, 0x0A), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"FLOOR.L.D", Fpu(kFmtD, 0x0B), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"ROUND.W.D", Fpu(kFmtD, 0x0C), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"TRUNC.W.D", Fpu(kFmtD, 0x0D), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CEIL.W.D", Fpu(kFmtD, 0x0E), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"FLOOR.W.D", Fpu(kFmtD, 0x0F), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CVT.S.D", Fpu(kFmtD, 0x20), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CVT.W.D", Fpu(kFmtD, 0x24), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CVT.L.D", Fpu(kFmtD, 0x25), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    // The double comparisons are printed but not assembled.
    {"C.F.D", Fpu(kFmtD, 0x30), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.UN.D", Fpu(kFmtD, 0x31), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.EQ.D", Fpu(kFmtD, 0x32), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.UEQ.D", Fpu(kFmtD, 0x33), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.OLT.D", Fpu(kFmtD, 0x34), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.ULT.D", Fpu(kFmtD, 0x35), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.OLE.D", Fpu(kFmtD, 0x36), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.ULE.D", Fpu(kFmtD, 0x37), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.SF.D", Fpu(kFmtD, 0x38), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.NGLE.D", Fpu(kFmtD, 0x39), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.SEQ.D", Fpu(kFmtD, 0x3A), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.NGL.D", Fpu(kFmtD, 0x3B), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.LT.D", Fpu(kFmtD, 0x3C), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.NGE.D", Fpu(kFmtD, 0x3D), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.LE.D", Fpu(kFmtD, 0x3E), mFmt | kSa, N, 0, PT_FsFt, F::None},
    {"C.NGT.D", Fpu(kFmtD, 0x3F), mFmt | kSa, N, 0, PT_FsFt, F::None},

    // FPU, fixed-point sources
    {"CVT.S.W", Fpu(kFmtW, 0x20), mFmt | kRt, PN, PN, PT_FdFs, F::FdFs},
    {"CVT.D.W", Fpu(kFmtW, 0x21), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CVT.S.L", Fpu(kFmtL, 0x20), mFmt | kRt, N, N, PT_FdFs, F::FdFs},
    {"CVT.D.L", Fpu(kFmtL, 0x21), mFmt | kRt, N, N, PT_FdFs, F::FdFs},

    // Loads, stores, CACHE and PREF
    {"LDL", Op(0x1A), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LDR", Op(0x1B), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LQ", Op(0x1E), mI, P, P, PT_RtOffBase, F::RtOffsetBase},
    {"SQ", Op(0x1F), mI, P, P, PT_RtOffBase, F::RtOffsetBase},
    {"LB", Op(0x20), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LH", Op(0x21), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LWL", Op(0x22), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LW", Op(0x23), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LBU", Op(0x24), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LHU", Op(0x25), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LWR", Op(0x26), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"LWU", Op(0x27), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SB", Op(0x28), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SH", Op(0x29), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SWL", Op(0x2A), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SW", Op(0x2B), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SDL", Op(0x2C), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SDR", Op(0x2D), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SWR", Op(0x2E), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"CACHE", Op(0x2F), mI, ALL, ALL, PT_OpOffBase, F::RtOffsetBase},
    {"LL", Op(0x30), mI, N, N, PT_RtOffBase, F::RtOffsetBase},
    {"LWC1", Op(0x31), mI, ALL, ALL, PT_FtOffBase, F::RtOffsetBase},
    {"PREF", Op(0x33), mI, P, P, PT_RtOffBase, F::RtOffsetBase},
    {"LLD", Op(0x34), mI, N, N, PT_RtOffBase, F::RtOffsetBase},
    {"LDC1", Op(0x35), mI, N, N, PT_FtOffBase, F::RtOffsetBase},
    {"LD", Op(0x37), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},
    {"SC", Op(0x38), mI, N, N, PT_RtOffBase, F::RtOffsetBase},
    {"SWC1", Op(0x39), mI, ALL, ALL, PT_FtOffBase, F::RtOffsetBase},
    {"SCD", Op(0x3C), mI, N, N, PT_RtOffBase, F::RtOffsetBase},
    {"SDC1", Op(0x3D), mI, N, N, PT_FtOffBase, F::RtOffsetBase},
    {"SD", Op(0x3F), mI, ALL, ALL, PT_RtOffBase, F::RtOffsetBase},

    // R5900 multimedia (op 0x1C)
    {"MADD", Mmi(0x00), mR, P, P, PT_RdRsRt, F::RdRsRt},
    {"MADDU", Mmi(0x01), mR, P, P, PT_RdRsRt, F::RdRsRt},
    {"PLZCW", Mmi(0x04), kOp | kRt | kSa | kFn, P, P, PT_RdRs, F::RdRs},
    {"MFHI1", Mmi(0x10), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"MTHI1", Mmi(0x11), mMoveTo, P, P, PT_Rs, F::Rs},
    {"MFLO1", Mmi(0x12), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"MTLO1", Mmi(0x13), mMoveTo, P, P, PT_Rs, F::Rs},
    {"MULT1", Mmi(0x18), mR, P, P, PT_RdRsRt, F::MultiplyForm},
    {"MULTU1", Mmi(0x19), mR, P, P, PT_RdRsRt, F::MultiplyForm},
    {"DIV1", Mmi(0x1A), mMulDiv, P, P, PT_RsRt, F::RsRt},
    {"DIVU1", Mmi(0x1B), mMulDiv, P, P, PT_RsRt, F::RsRt},
    {"MADD1", Mmi(0x20), mR, P, P, PT_RdRsRt, F::RdRsRt},
    {"MADDU1", Mmi(0x21), mR, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMFHL.LW", Mmi(0x30, 0), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"PMFHL.UW", Mmi(0x30, 1), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"PMFHL.SLW", Mmi(0x30, 2), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"PMFHL.LH", Mmi(0x30, 3), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"PMFHL.SH", Mmi(0x30, 4), mMoveFrom, P, P, PT_Rd, F::Rd},
    {"PMTHL.LW", Mmi(0x31, 0), mMoveTo, P, P, PT_Rs, F::Rs},
    {"PSLLH", Mmi(0x34), mShift, P, P, PT_RdRtSa, F::RdRtSa},
    {"PSRLH", Mmi(0x36), mShift, P, P, PT_RdRtSa, F::RdRtSa},
    {"PSRAH", Mmi(0x37), mShift, P, P, PT_RdRtSa, F::RdRtSa},
    {"PSLLW", Mmi(0x3C), mShift, P, P, PT_RdRtSa, F::RdRtSa},
    {"PSRLW", Mmi(0x3E), mShift, P, P, PT_RdRtSa, F::RdRtSa},
    {"PSRAW", Mmi(0x3F), mShift, P, P, PT_RdRtSa, F::RdRtSa},

    // MMI0 (funct 0x08, sub-operation in sa)
    {"PADDW", Mmi(0x08, 0), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBW", Mmi(0x08, 1), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PCGTW", Mmi(0x08, 2), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMAXW", Mmi(0x08, 3), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDH", Mmi(0x08, 4), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBH", Mmi(0x08, 5), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PCGTH", Mmi(0x08, 6), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMAXH", Mmi(0x08, 7), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDB", Mmi(0x08, 8), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBB", Mmi(0x08, 9), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PCGTB", Mmi(0x08, 10), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDSW", Mmi(0x08, 16), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBSW", Mmi(0x08, 17), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXTLW", Mmi(0x08, 18), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PPACW", Mmi(0x08, 19), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDSH", Mmi(0x08, 20), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBSH", Mmi(0x08, 21), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXTLH", Mmi(0x08, 22), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PPACH", Mmi(0x08, 23), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDSB", Mmi(0x08, 24), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBSB", Mmi(0x08, 25), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXTLB", Mmi(0x08, 26), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PPACB", Mmi(0x08, 27), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXT5", Mmi(0x08, 30), mMmiSa, P, P, PT_RdRt, F::RdRt},
    {"PPAC5", Mmi(0x08, 31), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},

    // MMI1 (funct 0x28)
    {"PABSW", Mmi(0x28, 1), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PCEQW", Mmi(0x28, 2), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMINW", Mmi(0x28, 3), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADSBH", Mmi(0x28, 4), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PABSH", Mmi(0x28, 5), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PCEQH", Mmi(0x28, 6), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMINH", Mmi(0x28, 7), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PCEQB", Mmi(0x28, 10), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDUW", Mmi(0x28, 16), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBUW", Mmi(0x28, 17), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXTUW", Mmi(0x28, 18), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDUH", Mmi(0x28, 20), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBUH", Mmi(0x28, 21), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXTUH", Mmi(0x28, 22), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PADDUB", Mmi(0x28, 24), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSUBUB", Mmi(0x28, 25), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXTUB", Mmi(0x28, 26), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"QFSRV", Mmi(0x28, 27), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},

    // MMI2 (funct 0x09)
    {"PMADDW", Mmi(0x09, 0), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSLLVW", Mmi(0x09, 2), mMmiSa, P, P, PT_RdRtRs, F::RdRtRs},
    {"PSRLVW", Mmi(0x09, 3), mMmiSa, P, P, PT_RdRtRs, F::RdRtRs},
    {"PMSUBW", Mmi(0x09, 4), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMFHI", Mmi(0x09, 8), mMmiSa | kRs | kRt, P, P, PT_Rd, F::Rd},
    {"PMFLO", Mmi(0x09, 9), mMmiSa | kRs | kRt, P, P, PT_Rd, F::Rd},
    {"PINTH", Mmi(0x09, 10), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMULTW", Mmi(0x09, 12), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PDIVW", Mmi(0x09, 13), mMmiSa | kRd, P, P, PT_RsRt, F::RsRt},
    {"PCPYLD", Mmi(0x09, 14), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMADDH", Mmi(0x09, 16), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PHMADH", Mmi(0x09, 17), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PAND", Mmi(0x09, 18), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PXOR", Mmi(0x09, 19), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMSUBH", Mmi(0x09, 20), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PHMSBH", Mmi(0x09, 21), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXEH", Mmi(0x09, 26), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PREVH", Mmi(0x09, 27), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PMULTH", Mmi(0x09, 28), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PDIVBW", Mmi(0x09, 29), mMmiSa | kRd, P, P, PT_RsRt, F::RsRt},
    {"PEXEW", Mmi(0x09, 30), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PROT3W", Mmi(0x09, 31), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},

    // MMI3 (funct 0x29)
    {"PMADDUW", Mmi(0x29, 0), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PSRAVW", Mmi(0x29, 3), mMmiSa, P, P, PT_RdRtRs, F::RdRtRs},
    {"PMTHI", Mmi(0x29, 8), mMmiSa | kRt | kRd, P, P, PT_Rs, F::Rs},
    {"PMTLO", Mmi(0x29, 9), mMmiSa | kRt | kRd, P, P, PT_Rs, F::Rs},
    {"PINTEH", Mmi(0x29, 10), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PMULTUW", Mmi(0x29, 12), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PDIVUW", Mmi(0x29, 13), mMmiSa | kRd, P, P, PT_RsRt, F::RsRt},
    {"PCPYUD", Mmi(0x29, 14), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"POR", Mmi(0x29, 18), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PNOR", Mmi(0x29, 19), mMmiSa, P, P, PT_RdRsRt, F::RdRsRt},
    {"PEXCH", Mmi(0x29, 26), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PCPYH", Mmi(0x29, 27), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},
    {"PEXCW", Mmi(0x29, 30), mMmiSa | kRs, P, P, PT_RdRt, F::RdRt},

    // COP2 (VU0 macro mode): printed, never assembled
    {"QMFC2", Cop(2, 0x01), mCopMove, P, 0, PT_RtVFrd, F::None},
    {"QMFC2.I", Cop(2, 0x01) | 1, mCopMove, P, 0, PT_RtVFrd, F::None},
    {"CFC2", Cop(2, 0x02), mCopMove, P, 0, PT_RtVIrd, F::None},
    {"CFC2.I", Cop(2, 0x02) | 1, mCopMove, P, 0, PT_RtVIrd, F::None},
    {"QMTC2", Cop(2, 0x05), mCopMove, P, 0, PT_RtVFrd, F::None},
    {"QMTC2.I", Cop(2, 0x05) | 1, mCopMove, P, 0, PT_RtVFrd, F::None},
    {"CTC2", Cop(2, 0x06), mCopMove, P, 0, PT_RtVIrd, F::None},
    {"CTC2.I", Cop(2, 0x06) | 1, mCopMove, P, 0, PT_RtVIrd, F::None},
    {"BC2F", Cop(2, 0x08) | 0x00 << 16, mBc, P, 0, PT_Target, F::None},
    {"BC2T", Cop(2, 0x08) | 0x01 << 16, mBc, P, 0, PT_Target, F::None},
    {"BC2FL", Cop(2, 0x08) | 0x02 << 16, mBc, P, 0, PT_Target, F::None},
    {"BC2TL", Cop(2, 0x08) | 0x03 << 16, mBc, P, 0, PT_Target, F::None},
    {"VIADD", Vu(0, 0, 0x30), mFmt, P, 0, PT_VIsaRdRt, F::None},
    {"VISUB", Vu(0, 0, 0x31), mFmt, P, 0, PT_VIsaRdRt, F::None},
    {"VIADDI", Vu(0, 0, 0x32), mFmt, P, 0, PT_VIrtRdImm, F::None},
    {"VIAND", Vu(0, 0, 0x34), mFmt, P, 0, PT_VIsaRdRt, F::None},
    {"VIOR", Vu(0, 0, 0x35), mFmt, P, 0, PT_VIsaRdRt, F::None},
    {"VCALLMS", Vu(0, 0, 0x38), mFmt, P, 0, PT_Imm15, F::None},
    {"VNOP", 0x4A0002FF, kExact, P, 0, PT_None, F::None},
    {"VWAITQ", 0x4A0003BF, kExact, P, 0, PT_None, F::None},
    {"VCALLMSR", 0x4A00D839, kExact, P, 0, PT_None, F::None},
    // Element selector fsf in bits 21-22, so only bits 23-24 of the dest field are fixed.
    {"VMTIR", Vu(0, 0x0F, 0x3C), 0xFF8007FF, P, 0, PT_VIrtVFrdE, F::None},
    {"VRINIT", Vu(0, 0x10, 0x3E), 0xFF8007FF | kRt, P, 0, PT_RVFrdE, F::None},
    {"VRXOR", Vu(0, 0x10, 0x3F), 0xFF8007FF | kRt, P, 0, PT_RVFrdE, F::None},
    {"VILWR.X", Vu(8, 0x0F, 0x3E), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VILWR.Y", Vu(4, 0x0F, 0x3E), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VILWR.Z", Vu(2, 0x0F, 0x3E), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VILWR.W", Vu(1, 0x0F, 0x3E), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VISWR.X", Vu(8, 0x0F, 0x3F), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VISWR.Y", Vu(4, 0x0F, 0x3F), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VISWR.Z", Vu(2, 0x0F, 0x3F), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VISWR.W", Vu(1, 0x0F, 0x3F), mCopMove, P, 0, PT_VIrtVIrdP, F::None},
    {"VOPMULA", Vu(0xE, 0x0B, 0x3E), mCopMove, P, 0, PT_VFrdVFrt, F::None},
    {"VOPMSUB", Vu(0xE, 0, 0x2E), mFmt, P, 0, PT_VFsaRdRt, F::None},
    // ftf in bits 23-24 is printed; fsf (bits 21-22) and fs must be zero.
    {"VSQRT", Vu(0, 0x0E, 0x3D), 0xFE60FFFF, P, 0, PT_QVFrtE, F::None},
};

} // namespace

std::span<const InsnRow> InsnRows() {
    return kRows;
}
