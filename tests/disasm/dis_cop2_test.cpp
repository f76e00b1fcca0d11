// The whole of coprocessor 2 behind its switch: the VU0 macro set with LQC2 and SQC2 on the R5900,
// the GTE on the R3000, in the manuals' encodings; and with the switch off, nothing changes.
#include "disasm/Disassemble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Dis(uint32_t word, uint32_t cpu, bool full, int* result = nullptr) {
    DisOptions o;
    o.FullCop2 = full;
    char text[128];
    const int r = Disassemble(0x00100000, uint64_t(word), text, cpu, o);
    if (result) *result = r;
    return text;
}

struct Case {
    uint32_t word;
    const char* text; // nullptr: unknown with the switch on too
};

void Expect(uint32_t cpu, const std::initializer_list<Case>& cases) {
    for (const Case& c : cases) {
        int r = -1;
        EXPECT_EQ(Dis(c.word, cpu, true, &r), c.text ? c.text : kUnknownInstruction) << std::hex << c.word;
        EXPECT_EQ(r, c.text ? 1 : 0) << std::hex << c.word;
    }
}

} // namespace

// A few words per family: dest masks, broadcast fields, I/Q/ACC operands, the divide unit's element
// selectors, the increment and decrement forms, and the fields that must be zero.
TEST(DisCop2, Vu0MacroSet) {
    Expect(1, {
                  {0x4BE1634A, "VMADDz.xyzw VF13,VF12,VF1z"},
                  {0x4BC31068, "VADD.xyz  VF1,VF2,VF3"},
                  {0x4A031068, "VADD.     VF1,VF2,VF3"}, // dest 0 writes nothing but is an encoding
                  {0x4BE3102B, "VMAX.xyzw VF0,VF2,VF3"},
                  {0x4BE2083C, "VADDAx.xyzw ACC,VF1,VF2x"},
                  {0x4B80105E, "VMULi.xy  VF1,VF2,I"},
                  {0x4A2019FC, "VMULAq.w  ACC,VF3,Q"},
                  {0x4BE1117D, "VFTOI4.xyzw VF1,VF2"},
                  {0x4BE1113F, "VITOF15.xyzw VF1,VF2"},
                  {0x4BE111FD, "VABS.xyzw VF1,VF2"},
                  {0x4BC209FF, "VCLIPw.xyz VF1,VF2w"},
                  {0x4A820BBC, "VDIV      Q,VF1x,VF2y"},
                  {0x4BC41BBE, "VRSQRT    Q,VF3z,VF4w"},
                  {0x4BE1133C, "VMOVE.xyzw VF1,VF2"},
                  {0x4BE1133D, "VMR32.xyzw VF1,VF2"},
                  {0x4B0113FD, "VMFIR.x   VF1,VI2"},
                  {0x4BE1137C, "VLQI.xyzw VF1,(VI2++)"},
                  {0x4BE20B7D, "VSQI.xyzw VF1,(VI2++)"},
                  {0x4B01137E, "VLQD.x    VF1,(--VI2)"},
                  {0x4A420B7F, "VSQD.z    VF1,(--VI2)"},
                  {0x4B01043C, "VRNEXT.x  VF1,R"},
                  {0x4BE1043D, "VRGET.xyzw VF1,R"},
                  {0xD8A10010, "LQC2      VF1,0010,($a1)"},
                  {0xF8A2FFF0, "SQC2      VF2,FFF0,($a1)"},
                  // The described texts stay, the interlock forms among them.
                  {0x4BC3106E, "VOPMSUB   VF1,VF2,VF3"},
                  {0x48220801, "QMFC2.I   $v0,VF1"},
                  {0x48C20801, "CTC2.I    $v0,VI1"},
                  {0x4A00D839, "VCALLMSR"},
                  {0x4BE3105C, nullptr}, // VMULq with an ft
                  {0x4B01143C, nullptr}, // VRNEXT with an fs
                  {0x4BE209FF, nullptr}, // VCLIPw with a dest other than xyz
                  {0x4A00C839, nullptr}, // VCALLMSR names VI27 alone
                  {0x4A0002FE, nullptr}, // special2 0x2F with funct bits 0-1 not 3 is no VNOP
              });
}

TEST(DisCop2, Gte) {
    Expect(2, {
                  {0x48020800, "MFC2      $v0,VZ0"},
                  {0x4884F000, "MTC2      $a0,LZCS"},
                  {0x4842B800, "CFC2      $v0,BFC"},
                  {0x48C2F800, "CTC2      $v0,FLAG"},
                  {0xC8A10004, "LWC2      VZ0,0004,($a1)"},
                  {0xE8AA0010, "SWC2      IR2,0010,($a1)"},
                  {0x4A180001, "RTPS      1,0"},
                  {0x4A280030, "RTPT      1,0"},
                  {0x4B400006, "NCLIP     0,0"},
                  {0x4AE80413, "NCDS      1,1"},
                  {0x4A486012, "MVMVA     1,0,0,3,0"}, // sf, matrix, vector, translation, lm
                  {0x4A4E8412, "MVMVA     1,3,1,0,1"},
                  {0x4B58002D, "AVSZ3     1,0"},
                  {0x4B68002E, "AVSZ4     1,0"},
                  {0x4B98003D, "GPF       1,0"},
                  {0x4A680029, "DPCL      1,0"},
                  {0x4A000001, "RTPS      0,0"}, // the number's copy in bits 20-24 is not read
                  {0x4A180041, nullptr},         // bits 6-9 are always zero
                  {0x4A182001, nullptr},         // the MVMVA selectors belong to MVMVA alone
                  {0x4A000002, nullptr},         // no command 0x02
                  {0x48220800, nullptr},         // no quadword moves on the R3000
              });
}

// With the switch off every word of these spaces prints as before (the R3000 knows none of them);
// with it on, every word known before prints the same text.
TEST(DisCop2, SwitchOffChangesNothingAndOnKeepsEveryDescribedText) {
    std::mt19937 rng(27);
    int known = 0, added = 0;
    for (uint32_t op : {0x12u, 0x32u, 0x36u, 0x3Au, 0x3Eu})
        for (int i = 0; i < 20000; ++i) {
            uint32_t w = rng() & 0x03FFFFFF;
            for (uint32_t f : {0x03E00000u, 0x001F0000u, 0xF800u, 0x7C0u, 0x3Fu})
                if (rng() % 3 == 0) w &= ~f;
            w |= op << 26;
            int offR = 0, onR = 0;
            const std::string off = Dis(w, 1, false, &offR), on = Dis(w, 1, true, &onR);
            if (offR) {
                ++known;
                EXPECT_EQ(on, off) << std::hex << w;
            }
            added += !offR && onR;
            EXPECT_EQ(Dis(w, 2, false), kUnknownInstruction) << std::hex << w;
            EXPECT_EQ(Dis(w, 4, true), Dis(w, 4, false)) << std::hex << w; // the R4300i has no switch
        }
    EXPECT_GT(known, 100);
    EXPECT_GT(added, 10000);
}
