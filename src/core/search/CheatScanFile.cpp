// The search file: a header, then each step (its set and its values), each part sealed by its own
// checksum so a next step is appended without reading or rewriting the steps before it.
// Little-endian; every part padded to 8 bytes so the values can be used where they were read.
// Version 1 files (one checksum over the whole, the step count in the header) are still read.
#include "core/search/CheatScan.h"

#include "core/files/SaveStates.h"
#include "core/image/AtomicWriter.h"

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
constexpr uint32_t kVersion = 2, kWholeFileVersion = 1;
constexpr size_t kHeaderBytes = 72, kStepBytes = 32, kSealBytes = 16;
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
    bool Matches(const uint8_t* seal) const { return a == Get64(seal) && b == Get64(seal + 8); }
};

// Where the parts go: a AtomicWriter for a whole file, or the end of an open file for a step.
struct FileEnd {
    int fd;
    bool failed = false;
    int err = 0;
    std::vector<char> buf;
    void Put(const char* p, size_t n) {
        if (buf.size() + n > (1u << 20)) Flush();
        if (n >= (1u << 20))
            Write(p, n);
        else
            buf.insert(buf.end(), p, p + n);
    }
    void Flush() {
        Write(buf.data(), buf.size());
        buf.clear();
    }
    void Write(const char* p, size_t n) {
        while (n && !failed) {
            ssize_t w = ::write(fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                failed = true;
                err = w < 0 ? errno : ENOSPC;
                break;
            }
            p += w, n -= size_t(w);
        }
    }
};

// Writes parts with their padding and puts each one's seal after it.
template <class Out> struct PartWriter {
    Out& out;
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
    void Seal() {
        uint8_t t[kSealBytes];
        Put64(t, sum.a);
        Put64(t + 8, sum.b);
        out.Put(reinterpret_cast<const char*>(t), sizeof t);
        sum = {};
    }
};

bool ValidMode(const ModeRecord& m) {
    return (m.FileType == FT_RAW || m.FileType == FT_ELF || m.FileType == FT_N64ROM ||
            IsStateFileType(m.FileType)) &&
           (m.ByteOrder == BO_LE32 || m.ByteOrder == BO_BE32 || m.ByteOrder == BO_V64);
}

size_t SetBytes(const ScanSet& set) {
    return set.kind() == ScanSet::Bits   ? set.words().size() * 8
           : set.kind() == ScanSet::List ? set.list().size() * 4
                                         : 0;
}
size_t LabelBytes(const ScanStep& st) {
    return std::min<size_t>(st.label.size(), 0xFFFF);
}
// A step's part as written, its seal included.
uint64_t StepFileBytes(const ScanStep& st) {
    return kStepBytes + Pad8(LabelBytes(st)) + Pad8(SetBytes(st.set)) + Pad8(st.values.size) + kSealBytes;
}
} // namespace

struct ScanFileCodec {
    static void Header(const CheatSearch& s, uint8_t (&h)[kHeaderBytes]) {
        std::memset(h, 0, sizeof h);
        std::memcpy(h, kMagic, 8);
        Put32(h + 8, kVersion);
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
    }

    template <class Out> static void PutStep(PartWriter<Out>& pw, const ScanStep& st) {
        const ScanSet& set = st.set;
        const size_t setBytes = SetBytes(set), labelLen = LabelBytes(st);
        uint8_t sh[kStepBytes] = {};
        sh[0] = uint8_t(st.cmp);
        sh[1] = uint8_t(set.kind());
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
        pw.Seal();
    }

    static bool Save(const CheatSearch& s, const std::string& path, std::string& error) {
        AtomicWriter w;
        if (!w.Create(path)) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        w.SkipSync();
        PartWriter<AtomicWriter> pw{w, {}};
        uint8_t h[kHeaderBytes];
        Header(s, h);
        pw.Put(h, sizeof h);
        pw.Seal();
        for (const ScanStep& st : s.steps_)
            PutStep(pw, st);
        if (!w.Commit()) {
            error = path + ": the search file could not be written";
            return false;
        }
        return true;
    }

    // The last step at the end of a file that holds the ones before it; any other file (another
    // search, an older version, one changed since) is written whole.
    static bool Append(const CheatSearch& s, const std::string& path, std::string& error) {
        if (s.steps_.size() < 2) return Save(s, path, error);
        uint64_t before = kHeaderBytes + kSealBytes;
        for (size_t i = 0; i + 1 < s.steps_.size(); ++i)
            before += StepFileBytes(s.steps_[i]);
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return Save(s, path, error);
        struct stat st {};
        uint8_t h[kHeaderBytes], had[kHeaderBytes];
        Header(s, h);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != before ||
            ::pread(fd, had, sizeof had, 0) != ssize_t(sizeof had) || std::memcmp(h, had, sizeof h) != 0 ||
            ::lseek(fd, off_t(before), SEEK_SET) != off_t(before)) {
            ::close(fd);
            return Save(s, path, error);
        }
        FileEnd out{fd, false, 0, {}};
        PartWriter<FileEnd> pw{out, {}};
        PutStep(pw, s.steps_.back());
        out.Flush();
        // A step cut short would make the whole file unreadable: the steps before it stay as they were.
        if (out.failed) {
            error = path + ": the step could not be written (" + std::strerror(out.err) + ")";
            if (::ftruncate(fd, off_t(before)) != 0) error += "; the file holds a damaged last step";
        }
        if (::close(fd) != 0 && !out.failed) {
            error = path + ": the step could not be written";
            return false;
        }
        return !out.failed;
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
        // writer renames a finished file over this one or adds steps after its end; it never
        // shortens it below the length it had.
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

    struct Damage {
        const char* why;
    };

    static void ReadHeader(CheatSearch& s, const uint8_t* p) {
        uint32_t mf[8];
        for (int i = 0; i < 8; ++i)
            mf[i] = Get32(p + 16 + 4 * i);
        s.mode_ = ModeRecord{mf[0], mf[1], mf[2], mf[3], mf[4], mf[5], mf[6], mf[7]};
        s.size_ = Get32(p + 48);
        s.width_ = Get32(p + 56);
        s.base_ = Get32(p + 60);
        s.slots_ = Get32(p + 64);
        if (p[52] >= kScanTypes) throw Damage{"value type"};
        s.type_ = ScanType(p[52]);
        s.align_ = p[53];
        const uint32_t natural = ScanTypeWidth(s.type_);
        if (!ValidMode(s.mode_)) throw Damage{"mode"};
        if (natural ? s.width_ != natural : (s.width_ == 0 || s.width_ > 256)) throw Damage{"value width"};
        if (!(s.align_ == 1 || (natural && s.align_ == natural))) throw Damage{"alignment"};
        if (s.slots_ == 0 || s.size_ < s.width_ ||
            uint64_t(s.base_) + uint64_t(s.slots_ - 1) * s.align_ + s.width_ > s.size_)
            throw Damage{"range"};
    }

    // The part a step takes from `at`, its seal not included; 0 when its lengths run past `end`.
    static uint64_t StepPart(const uint8_t* p, size_t at, size_t end) {
        if (end - at < kStepBytes) return 0;
        const uint8_t* h = p + at;
        const uint64_t label = size_t(h[2]) | size_t(h[3]) << 8, set = Get64(h + 16), values = Get64(h + 24);
        const uint64_t room = end - at - kStepBytes;
        if (set > room || values > room) return 0;
        const uint64_t part = kStepBytes + Pad8(size_t(label)) + Pad8(size_t(set)) + Pad8(size_t(values));
        return part <= end - at ? part : 0;
    }

    // One step from `at`; the bytes up to `end` are there to read.
    static void ReadStep(CheatSearch& s, const std::shared_ptr<uint8_t[]>& buf, size_t& at, size_t end) {
        const uint8_t* p = buf.get();
        if (end - at < kStepBytes) throw Damage{"cut short"};
        const uint8_t* h = p + at;
        at += kStepBytes;
        ScanStep step;
        const bool first = s.steps_.empty();
        if (h[0] >= kScanCmps || !CmpFits(s.type_, ScanCmp(h[0]), first)) throw Damage{"comparison"};
        step.cmp = ScanCmp(h[0]);
        uint8_t kind = h[1];
        size_t labelLen = size_t(h[2]) | size_t(h[3]) << 8;
        uint64_t count = Get64(h + 8), setBytes = Get64(h + 16), valueBytes = Get64(h + 24);
        if (count > s.slots_) throw Damage{"candidate count"};
        if (valueBytes != count * s.width_) throw Damage{"values"};
        if (Pad8(labelLen) > end - at) throw Damage{"cut short"};
        step.label.assign(reinterpret_cast<const char*>(p + at), labelLen);
        at += Pad8(labelLen);
        if (setBytes > end - at || Pad8(size_t(setBytes)) > end - at) throw Damage{"cut short"};
        const uint8_t* sp = p + at;
        at += Pad8(size_t(setBytes));
        if (kind == ScanSet::All) {
            if (setBytes != 0 || count != s.slots_) throw Damage{"candidates"};
            step.set = ScanSet::MakeAll(s.slots_);
        } else if (kind == ScanSet::Bits) {
            size_t words = (size_t(s.slots_) + 63) / 64;
            if (setBytes != words * 8) throw Damage{"candidates"};
            std::vector<uint64_t> w(words);
            for (size_t k = 0; k < words; ++k)
                w[k] = Get64(sp + 8 * k);
            if (s.slots_ % 64 && (w.back() >> (s.slots_ % 64)) != 0) throw Damage{"candidates"};
            step.set = ScanSet::MakeBits(std::move(w), s.slots_);
            if (step.set.count() != count) throw Damage{"candidate count"};
        } else if (kind == ScanSet::List) {
            if (setBytes != count * 4) throw Damage{"candidates"};
            std::vector<uint32_t> l(static_cast<size_t>(count));
            for (size_t k = 0; k < l.size(); ++k) {
                l[k] = Get32(sp + 4 * k);
                if (l[k] >= s.slots_ || (k && l[k] <= l[k - 1])) throw Damage{"candidates"};
            }
            step.set = ScanSet::MakeList(std::move(l), s.slots_);
        } else {
            throw Damage{"candidates"};
        }
        // Each step keeps some of the one before; the rows look values up by that.
        if (!first && !Subset(step.set, s.steps_.back().set)) throw Damage{"candidates"};
        if (Pad8(size_t(valueBytes)) > end - at) throw Damage{"cut short"};
        step.values.owner = buf;
        step.values.data = p + at;
        step.values.size = size_t(valueBytes);
        at += Pad8(size_t(valueBytes));
        s.steps_.push_back(std::move(step));
    }

    static bool Parse(CheatSearch& into, const std::shared_ptr<uint8_t[]>& buf, size_t n,
                      const std::string& path, std::string& error) {
        const uint8_t* p = buf.get();
        if (n < 8 || std::memcmp(p, kMagic, 8) != 0) {
            error = path + ": not a search file";
            return false;
        }
        auto damaged = [&](const std::string& why) {
            error = path + ": damaged search file (" + why + ")";
            return false;
        };
        if (n < kHeaderBytes + kSealBytes || n % 8 != 0) return damaged("cut short");
        const uint32_t version = Get32(p + 8);
        if (version != kVersion && version != kWholeFileVersion) {
            error = path + ": search file version " + std::to_string(version) +
                    "; this program reads versions 1 and " + std::to_string(kVersion);
            return false;
        }
        CheatSearch s;
        size_t at = kHeaderBytes;
        try {
            if (version == kWholeFileVersion) {
                Checksum sum;
                sum.Add(p, n - kSealBytes);
                if (!sum.Matches(p + n - kSealBytes)) throw Damage{"checksum"};
                ReadHeader(s, p);
                const uint32_t steps = Get32(p + 12);
                if (steps == 0 || steps > kMaxSteps) throw Damage{"step count"};
                const size_t end = n - kSealBytes;
                for (uint32_t i = 0; i < steps; ++i)
                    ReadStep(s, buf, at, end);
                if (at != end) throw Damage{"trailing bytes"};
            } else {
                Checksum sum;
                sum.Add(p, kHeaderBytes);
                if (!sum.Matches(p + kHeaderBytes)) throw Damage{"checksum"};
                ReadHeader(s, p);
                at += kSealBytes;
                while (at < n) {
                    const std::string which = "step " + std::to_string(s.steps_.size() + 1);
                    if (s.steps_.size() == kMaxSteps) return damaged("step count");
                    const uint64_t part = StepPart(p, at, n);
                    if (part == 0 || n - at - part < kSealBytes) return damaged(which + " cut short");
                    Checksum st;
                    st.Add(p + at, size_t(part));
                    if (!st.Matches(p + at + part)) return damaged(which + " checksum");
                    const size_t end = at + size_t(part);
                    try {
                        ReadStep(s, buf, at, end);
                    } catch (const Damage& d) {
                        return damaged(which + " " + d.why);
                    }
                    if (at != end) return damaged(which + " trailing bytes");
                    at += kSealBytes;
                }
                if (s.steps_.empty()) throw Damage{"no step"};
            }
        } catch (const Damage& d) {
            return damaged(d.why);
        }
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

bool CheatSearch::Append(const std::string& path, std::string& error) const {
    if constexpr (std::endian::native != std::endian::little) {
        error = "Search files are written on little-endian machines only.";
        return false;
    }
    return ScanFileCodec::Append(*this, path, error);
}

bool CheatSearch::Load(const std::string& path, std::string& error) {
    return ScanFileCodec::Load(*this, path, error);
}
