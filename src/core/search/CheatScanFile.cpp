// The search file: a header, each step (its set and its values), and a checksum. Little-endian;
// every part padded to 8 bytes so the values can be used where they were read.
#include "core/search/CheatScan.h"

#include "core/files/SaveStates.h"
#include "core/image/TextWriter.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char kMagic[8] = {'V', 'O', 'R', 'P', 'S', 'C', 'A', 'N'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 72, kStepBytes = 32, kTrailerBytes = 16;
constexpr uint32_t kMaxSteps = 1u << 16;
constexpr size_t kMapAtLeast = 1u << 16;

size_t Pad8(size_t n) {
    return (n + 7) & ~size_t(7);
}

uint64_t Get64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A Fletcher sum over 64-bit words: any flipped bit or swapped word changes it, at memory speed.
struct Checksum {
    uint64_t a = 0, b = 0;
    void Add(const uint8_t* p, size_t n) { // n a multiple of 8
        uint64_t x = a, y = b;
        for (size_t i = 0; i < n; i += 8) {
            x += Get64(p + i);
            y += x;
        }
        a = x, b = y;
    }
    void AddZeros(size_t words) { b += a * words; }
};

// Writes parts with their padding and keeps the checksum.
struct PartWriter {
    TextWriter& out;
    Checksum sum;
    void Put(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        size_t whole = n & ~size_t(7);
        if (whole) {
            out.Put(reinterpret_cast<const char*>(b), whole);
            sum.Add(b, whole);
        }
        if (n > whole) {
            uint8_t last[8] = {};
            std::memcpy(last, b + whole, n - whole);
            out.Put(reinterpret_cast<const char*>(last), 8);
            sum.Add(last, 8);
        }
    }
};

bool ValidMode(const ModeRecord& m) {
    return (m.FileType == FT_RAW || m.FileType == FT_ELF || m.FileType == FT_N64ROM ||
            IsStateFileType(m.FileType)) &&
           (m.ByteOrder == BO_LE32 || m.ByteOrder == BO_BE32 || m.ByteOrder == BO_V64);
}
} // namespace

struct ScanFileCodec {
    static bool Save(const CheatSearch& s, const std::string& path, std::string& error) {
        TextWriter w;
        if (!w.Create(path)) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        w.SkipSync();
        PartWriter pw{w, {}};
        uint8_t h[kHeaderBytes] = {};
        std::memcpy(h, kMagic, 8);
        Put32(h + 8, kVersion);
        Put32(h + 12, uint32_t(s.steps_.size()));
        const ModeRecord& m = s.mode_;
        const uint32_t mf[8] = {m.ModeId,     m.WordSize,      m.FileType,    m.Language,
                                m.HeaderSize, m.VirtualOffset, m.AddressMask, m.ByteOrder};
        for (int i = 0; i < 8; ++i)
            Put32(h + 16 + 4 * i, mf[i]);
        Put32(h + 48, s.size_);
        h[52] = uint8_t(s.type_);
        h[53] = uint8_t(s.align_);
        Put32(h + 56, s.width_);
        Put32(h + 60, s.base_);
        Put32(h + 64, s.slots_);
        pw.Put(h, sizeof h);
        for (const ScanStep& st : s.steps_) {
            const ScanSet& set = st.set;
            size_t setBytes = set.kind() == ScanSet::Bits   ? set.words().size() * 8
                              : set.kind() == ScanSet::List ? set.list().size() * 4
                                                            : 0;
            uint8_t sh[kStepBytes] = {};
            sh[0] = uint8_t(st.cmp);
            sh[1] = uint8_t(set.kind());
            size_t labelLen = std::min<size_t>(st.label.size(), 0xFFFF);
            sh[2] = uint8_t(labelLen), sh[3] = uint8_t(labelLen >> 8);
            Put64(sh + 8, set.count());
            Put64(sh + 16, setBytes);
            Put64(sh + 24, st.values.size);
            pw.Put(sh, sizeof sh);
            pw.Put(st.label.data(), labelLen);
            if constexpr (std::endian::native == std::endian::little) {
                if (set.kind() == ScanSet::Bits) pw.Put(set.words().data(), setBytes);
                if (set.kind() == ScanSet::List) pw.Put(set.list().data(), setBytes);
            }
            pw.Put(st.values.data, st.values.size);
        }
        uint8_t t[kTrailerBytes];
        Put64(t, pw.sum.a);
        Put64(t + 8, pw.sum.b);
        w.Put(reinterpret_cast<const char*>(t), sizeof t);
        if (!w.Commit()) {
            error = path + ": the search file could not be written";
            return false;
        }
        return true;
    }

    static bool Load(CheatSearch& into, const std::string& path, std::string& error) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            error = path + (S_ISDIR(st.st_mode) ? ": is a directory" : ": not a search file");
            return false;
        }
        size_t n = size_t(st.st_size);
        std::shared_ptr<uint8_t[]> buf;
        // Large files are mapped rather than copied: their values are used where they lie. The
        // writer only ever renames a finished file over this one, never shortens it in place.
        if (n >= kMapAtLeast) {
            void* m = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
            if (m != MAP_FAILED)
                buf =
                    std::shared_ptr<uint8_t[]>(static_cast<uint8_t*>(m), [n](uint8_t* q) { ::munmap(q, n); });
        }
        if (!buf) {
            try {
                buf = std::make_shared_for_overwrite<uint8_t[]>(std::max<size_t>(n, 8));
            } catch (const std::bad_alloc&) {
                ::close(fd);
                error = path + ": too large to read";
                return false;
            }
            size_t got = 0;
            while (got < n) {
                ssize_t r = ::read(fd, buf.get() + got, n - got);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) break;
                got += size_t(r);
            }
            if (got != n) {
                ::close(fd);
                error = path + ": could not be read";
                return false;
            }
        }
        ::close(fd);
        try {
            return Parse(into, buf, n, path, error);
        } catch (const std::bad_alloc&) {
            error = path + ": too large to read";
            return false;
        }
    }

    static bool Parse(CheatSearch& into, const std::shared_ptr<uint8_t[]>& buf, size_t n,
                      const std::string& path, std::string& error) {
        const uint8_t* p = buf.get();
        if (n < 8 || std::memcmp(p, kMagic, 8) != 0) {
            error = path + ": not a search file";
            return false;
        }
        auto damaged = [&](const char* why) {
            error = path + ": damaged search file (" + why + ")";
            return false;
        };
        if (n < kHeaderBytes + kTrailerBytes || n % 8 != 0) return damaged("cut short");
        uint32_t version = Get32(p + 8);
        if (version != kVersion) {
            error = path + ": search file version " + std::to_string(version) +
                    "; this program reads version " + std::to_string(kVersion);
            return false;
        }
        Checksum sum;
        sum.Add(p, n - kTrailerBytes);
        if (sum.a != Get64(p + n - 16) || sum.b != Get64(p + n - 8)) return damaged("checksum");

        CheatSearch s;
        uint32_t steps = Get32(p + 12);
        uint32_t mf[8];
        for (int i = 0; i < 8; ++i)
            mf[i] = Get32(p + 16 + 4 * i);
        s.mode_ = ModeRecord{mf[0], mf[1], mf[2], mf[3], mf[4], mf[5], mf[6], mf[7]};
        s.size_ = Get32(p + 48);
        s.width_ = Get32(p + 56);
        s.base_ = Get32(p + 60);
        s.slots_ = Get32(p + 64);
        if (p[52] >= kScanTypes) return damaged("value type");
        s.type_ = ScanType(p[52]);
        s.align_ = p[53];
        const uint32_t natural = ScanTypeWidth(s.type_);
        if (!ValidMode(s.mode_)) return damaged("mode");
        if (steps == 0 || steps > kMaxSteps) return damaged("step count");
        if (natural ? s.width_ != natural : (s.width_ == 0 || s.width_ > 256)) return damaged("value width");
        if (!(s.align_ == 1 || (natural && s.align_ == natural))) return damaged("alignment");
        if (s.slots_ == 0 || s.size_ < s.width_ ||
            uint64_t(s.base_) + uint64_t(s.slots_ - 1) * s.align_ + s.width_ > s.size_)
            return damaged("range");

        size_t at = kHeaderBytes;
        const size_t end = n - kTrailerBytes;
        for (uint32_t i = 0; i < steps; ++i) {
            if (end - at < kStepBytes) return damaged("cut short");
            const uint8_t* h = p + at;
            at += kStepBytes;
            ScanStep step;
            if (h[0] >= kScanCmps || !CmpFits(s.type_, ScanCmp(h[0]), i == 0)) return damaged("comparison");
            step.cmp = ScanCmp(h[0]);
            uint8_t kind = h[1];
            size_t labelLen = size_t(h[2]) | size_t(h[3]) << 8;
            uint64_t count = Get64(h + 8), setBytes = Get64(h + 16), valueBytes = Get64(h + 24);
            if (count > s.slots_) return damaged("candidate count");
            if (valueBytes != count * s.width_) return damaged("values");
            const uint64_t room = end - at;
            if (Pad8(labelLen) > room) return damaged("cut short");
            step.label.assign(reinterpret_cast<const char*>(p + at), labelLen);
            at += Pad8(labelLen);
            if (setBytes > end - at || Pad8(size_t(setBytes)) > end - at) return damaged("cut short");
            const uint8_t* sp = p + at;
            at += Pad8(size_t(setBytes));
            if (kind == ScanSet::All) {
                if (setBytes != 0 || count != s.slots_) return damaged("candidates");
                step.set = ScanSet::MakeAll(s.slots_);
            } else if (kind == ScanSet::Bits) {
                size_t words = (size_t(s.slots_) + 63) / 64;
                if (setBytes != words * 8) return damaged("candidates");
                std::vector<uint64_t> w(words);
                for (size_t k = 0; k < words; ++k)
                    w[k] = Get64(sp + 8 * k);
                if (s.slots_ % 64 && (w.back() >> (s.slots_ % 64)) != 0) return damaged("candidates");
                step.set = ScanSet::MakeBits(std::move(w), s.slots_);
                if (step.set.count() != count) return damaged("candidate count");
            } else if (kind == ScanSet::List) {
                if (setBytes != count * 4) return damaged("candidates");
                std::vector<uint32_t> l(static_cast<size_t>(count));
                for (size_t k = 0; k < l.size(); ++k) {
                    l[k] = Get32(sp + 4 * k);
                    if (l[k] >= s.slots_ || (k && l[k] <= l[k - 1])) return damaged("candidates");
                }
                step.set = ScanSet::MakeList(std::move(l), s.slots_);
            } else {
                return damaged("candidates");
            }
            // Each step keeps some of the one before; the rows look values up by that.
            if (i > 0 && !Subset(step.set, s.steps_.back().set)) return damaged("candidates");
            if (Pad8(size_t(valueBytes)) > end - at) return damaged("cut short");
            step.values.owner = buf;
            step.values.data = p + at;
            step.values.size = size_t(valueBytes);
            at += Pad8(size_t(valueBytes));
            s.steps_.push_back(std::move(step));
        }
        if (at != end) return damaged("trailing bytes");
        into = std::move(s);
        return true;
    }

    static bool Subset(const ScanSet& a, const ScanSet& b) {
        if (b.kind() == ScanSet::All) return true;
        if (a.kind() == ScanSet::All) return a.count() == b.count();
        if (a.kind() == ScanSet::Bits && b.kind() == ScanSet::Bits) {
            for (size_t i = 0; i < a.words().size(); ++i)
                if (a.words()[i] & ~b.words()[i]) return false;
            return true;
        }
        if (a.kind() == ScanSet::Bits) { // a list never holds more than a bitmap would
            for (size_t i = 0; i < a.words().size(); ++i)
                for (uint64_t w = a.words()[i]; w; w &= w - 1)
                    if (!b.Contains(uint32_t(i * 64 + unsigned(std::countr_zero(w))))) return false;
            return true;
        }
        for (uint32_t slot : a.list())
            if (!b.Contains(slot)) return false;
        return true;
    }
};

bool CheatSearch::Save(const std::string& path, std::string& error) const {
    if constexpr (std::endian::native != std::endian::little) {
        error = "Search files are written on little-endian machines only.";
        return false;
    }
    return ScanFileCodec::Save(*this, path, error);
}

bool CheatSearch::Load(const std::string& path, std::string& error) {
    return ScanFileCodec::Load(*this, path, error);
}
