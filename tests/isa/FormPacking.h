// Test helper: the assembler's reading of an operand form, in the terms the processor manuals
// group the mnemonics by (which fields the typed operands fill, and how the count is checked).
#pragma once
#include "isa/Forms.h"

enum class OperandTemplate {
    Jump,
    BranchRsRt,
    BranchRs,
    BranchFlag,
    RtRsImm,
    RtImm,
    RsImm,
    RtOffsetBase,
    RdRtSa,
    RdRtRs,
    RdRsRt,
    RsRt,
    RdRs,
    RdRt,
    RtRd,
    Rs,
    Rd,
    FdFsFt,
    FdFt,
    FdFs,
    MultiplyForm,
    TrapForm,
    CodeForm,
    SyncForm,
    NoOperands,
    VuMacro, // the VU0 macro forms, which read VF/VI registers
};

inline OperandTemplate PackingOf(Form f) {
    using T = OperandTemplate;
    switch (f) {
    case Form::None:
        return T::NoOperands;
    case Form::RdRsRt:
        return T::RdRsRt;
    case Form::RdRtRs:
        return T::RdRtRs;
    case Form::RdRtSa:
        return T::RdRtSa;
    case Form::Rs:
        return T::Rs;
    case Form::Rd:
        return T::Rd;
    case Form::RdRs:
        return T::RdRs;
    case Form::RsRt:
        return T::RsRt;
    case Form::RdRt:
    case Form::FsFt:
        return T::RdRt;
    case Form::Code20:
        return T::CodeForm;
    case Form::Sync:
        return T::SyncForm;
    case Form::Trap:
        return T::TrapForm;
    case Form::RsTarget:
        return T::BranchRs;
    case Form::RsImm:
        return T::RsImm;
    case Form::Jump:
        return T::Jump;
    case Form::RsRtTarget:
        return T::BranchRsRt;
    case Form::RtRsImm:
        return T::RtRsImm;
    case Form::RtImm:
        return T::RtImm;
    case Form::RtCop0:
    case Form::RtFs:
        return T::RtRd;
    case Form::Target:
        return T::BranchFlag;
    case Form::FdFsFt:
        return T::FdFsFt;
    case Form::FdFs:
        return T::FdFs;
    case Form::FdFt:
        return T::FdFt;
    case Form::RtOffBase:
    case Form::OpOffBase:
    case Form::FtOffBase:
        return T::RtOffsetBase;
    case Form::Multiply:
        return T::MultiplyForm;
    default:
        return T::VuMacro;
    }
}
