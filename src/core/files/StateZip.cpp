// libzip reads any method's data raw and writes data compressed elsewhere as it is given, so the
// Zstandard entries this Debian's libzip cannot code itself go through libzstd.
#include "core/files/StateZip.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <zip.h>

namespace {

// Refused outright: an archive of this many entries is no save state.
constexpr zip_int64_t kMaxEntries = 4096;

bool ClimbsOut(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i)
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (name.compare(start, i - start, "..") == 0 && i - start == 2) return true;
            start = i + 1;
        }
    return name.find(':') != std::string::npos && name.size() > 1 && name[1] == ':';
}

zip_t* OpenFrom(const std::vector<uint8_t>& bytes, int flags, std::string& why) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
    if (!src) {
        why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, flags, &e);
    if (!z) {
        switch (zip_error_code_zip(&e)) {
        case ZIP_ER_EXISTS:
            why = "two entries of the archive share one name";
            break;
        case ZIP_ER_INCONS:
            why = "the zip archive is inconsistent (a local header disagrees with the central directory, or "
                  "the directory is damaged)";
            break;
        default:
            why = std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")";
        }
        zip_source_free(src);
    }
    zip_error_fini(&e);
    return z;
}

// Serves data compressed elsewhere, and says so in its stat, so libzip stores it as it is.
struct RawData {
    const std::vector<uint8_t>* comp;
    uint64_t size;
    uint32_t crc;
    uint16_t method;
    time_t mtime;
    size_t pos = 0;
    zip_error_t error;
};

zip_int64_t RawCallback(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    RawData& r = *static_cast<RawData*>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        r.pos = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        size_t k = std::min<size_t>(r.comp->size() - r.pos, len);
        if (k) std::memcpy(data, r.comp->data() + r.pos, k);
        r.pos += k;
        return zip_int64_t(k);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        st->size = r.size;
        st->comp_size = r.comp->size();
        st->comp_method = r.method;
        st->crc = r.crc;
        st->mtime = r.mtime;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&r.error, data, len);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&r.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16;
}
uint64_t Get64(const std::vector<uint8_t>& b, size_t at) {
    return uint64_t(Get32(b, at)) | uint64_t(Get32(b, at + 4)) << 32;
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Where entry `index`'s central record and local header start, zip64 records followed; false for
// anything that does not hold together.
bool EntryHeaders(const std::vector<uint8_t>& z, int index, size_t& central, size_t& local) {
    if (z.size() < 22) return false;
    size_t end = z.size() - 22;
    const size_t lowest = z.size() > 22 + 0xFFFF ? z.size() - 22 - 0xFFFF : 0;
    while (Get32(z, end) != 0x06054B50)
        if (end-- == lowest) return false;
    uint64_t count = Get16(z, end + 10), at = Get32(z, end + 16);
    if ((count == 0xFFFF || at == 0xFFFFFFFF) && end >= 20 && Get32(z, end - 20) == 0x07064B50) {
        const uint64_t z64 = Get64(z, end - 12);
        if (z.size() < 56 || z64 > z.size() - 56 || Get32(z, size_t(z64)) != 0x06064B50) return false;
        count = Get64(z, size_t(z64) + 32);
        at = Get64(z, size_t(z64) + 48);
    }
    if (index < 0 || uint64_t(index) >= count || z.size() < 46) return false;
    for (int i = 0;; ++i) {
        if (at > z.size() - 46 || Get32(z, size_t(at)) != 0x02014B50) return false;
        const size_t c = size_t(at);
        const size_t name = Get16(z, c + 28), extra = Get16(z, c + 30), comment = Get16(z, c + 32);
        if (i == index) {
            uint64_t off = Get32(z, c + 42);
            if (off == 0xFFFFFFFF) {
                // Zip64: the extra field holds the sizes first when they overflowed too.
                size_t e = c + 46 + name;
                const size_t stop = std::min(e + extra, z.size());
                const size_t skip =
                    (Get32(z, c + 24) == 0xFFFFFFFF ? 8 : 0) + (Get32(z, c + 20) == 0xFFFFFFFF ? 8 : 0);
                off = UINT64_MAX;
                while (e + 4 <= stop) {
                    const uint16_t id = Get16(z, e), len = Get16(z, e + 2);
                    if (id == 1 && len >= skip + 8 && e + 4 + skip + 8 <= stop) off = Get64(z, e + 4 + skip);
                    e += 4 + size_t(len);
                }
            }
            if (z.size() < 30 || off > z.size() - 30 || Get32(z, size_t(off)) != 0x04034B50) return false;
            central = c;
            local = size_t(off);
            return true;
        }
        at += 46 + name + extra + comment;
    }
}

// "Version needed to extract" for a method: Zstandard, xz and LZMA 6.3, Deflate 2.0, stored 1.0.
uint16_t NeededFor(uint16_t method) {
    return method == 93 || method == 95 || method == 14 ? 63 : method == 8 ? 20 : 10;
}

} // namespace

struct StateZip::Impl {
    zip_t* z = nullptr;
    ~Impl() {
        if (z) zip_discard(z);
    }
};

StateZip::StateZip() : impl_(new Impl) {}
StateZip::~StateZip() = default;

bool StateZip::Open(const std::vector<uint8_t>& bytes, std::string& why) {
    entries_.clear();
    // The stricter checks compare each local header with its central entry.
    impl_->z = OpenFrom(bytes, ZIP_RDONLY | ZIP_CHECKCONS, why);
    if (!impl_->z) return false;
    zip_int64_t n = zip_get_num_entries(impl_->z, 0);
    if (n < 0 || n > kMaxEntries) {
        why = "too many entries in the archive";
        return false;
    }
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(impl_->z, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            why = "a damaged entry in the archive";
            return false;
        }
        ZipEntryInfo e;
        e.name = st.name;
        e.method = uint16_t(st.comp_method);
        e.compSize = st.comp_size;
        e.size = st.size;
        e.crc = st.crc;
        e.mtime = st.mtime;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (ClimbsOut(e.name)) {
            why = "the entry name '" + e.name + "' leads out of the archive's folder";
            return false;
        }
        if (!names.insert(e.name).second) {
            why = "two entries are named '" + e.name + "'";
            return false;
        }
        if (e.compSize > bytes.size()) {
            why = "the entry '" + e.name + "' is larger than the archive";
            return false;
        }
        entries_.push_back(std::move(e));
    }
    return true;
}

int StateZip::Find(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return int(i);
    return -1;
}

bool StateZip::ReadRaw(int index, std::vector<uint8_t>& out, std::string& why) const {
    const ZipEntryInfo& e = entries_.at(size_t(index));
    zip_file_t* f = zip_fopen_index(impl_->z, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!f) {
        why = "the entry '" + e.name + "' cannot be read (" + zip_strerror(impl_->z) + ")";
        return false;
    }
    out.resize(e.compSize);
    zip_int64_t got = e.compSize ? zip_fread(f, out.data(), e.compSize) : 0;
    uint8_t extra;
    bool more = zip_fread(f, &extra, 1) > 0;
    zip_fclose(f);
    if (got != zip_int64_t(e.compSize) || more) {
        why = "the entry '" + e.name + "' is cut short";
        return false;
    }
    return true;
}

bool StateZip::ReadHead(int index, uint8_t* out, size_t n) const {
    const ZipEntryInfo& e = entries_.at(size_t(index));
    if ((e.method != 0 && e.method != 8) || e.encrypted || e.size < n) return false;
    zip_file_t* f = zip_fopen_index(impl_->z, zip_uint64_t(index), 0);
    if (!f) return false;
    size_t got = 0;
    while (got < n) {
        const zip_int64_t k = zip_fread(f, out + got, n - got);
        if (k <= 0) break;
        got += size_t(k);
    }
    zip_fclose(f);
    return got == n;
}

bool StateZip::WriteReplacing(const std::vector<uint8_t>& bytes, int index, uint16_t method,
                              const std::vector<uint8_t>& comp, uint64_t size, uint32_t crc,
                              std::vector<uint8_t>& out, std::string& why) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* archive = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
    zip_error_fini(&e);
    if (!archive) {
        why = "out of memory";
        return false;
    }
    zip_source_keep(archive); // the written copy is read back from it
    zip_error_init(&e);
    zip_t* z = zip_open_from_source(archive, 0, &e);
    zip_error_fini(&e);
    if (!z) zip_source_free(archive); // the reference the failed open did not take
    bool ok = false;
    if (z) {
        zip_stat_t st;
        RawData raw{&comp, size, crc, method, 0, 0, {}};
        zip_error_init(&raw.error);
        if (zip_stat_index(z, zip_uint64_t(index), 0, &st) == 0) raw.mtime = st.mtime;
        zip_source_t* data = zip_source_function(z, RawCallback, &raw);
        ok = data && zip_file_replace(z, zip_uint64_t(index), data, 0) == 0;
        // Stored data would otherwise be compressed by libzip's default method.
        if (ok && method == 0) ok = zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
        if (!ok && data) zip_source_free(data);
        if (ok) {
            ok = zip_close(z) == 0;
            if (!ok) why = zip_strerror(z), zip_discard(z);
        } else {
            why = zip_strerror(z);
            zip_discard(z);
        }
        zip_error_fini(&raw.error);
    }
    if (ok) {
        zip_stat_t st;
        ok = zip_source_stat(archive, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(archive) == 0;
        if (ok) {
            out.resize(st.size);
            ok = zip_source_read(archive, out.data(), st.size) == zip_int64_t(st.size);
            zip_source_close(archive);
        }
    }
    zip_source_free(archive);
    if (!ok && why.empty()) why = "the archive could not be written";
    // libzip stamps a replaced entry with its own "version made by" and a "version needed" of its
    // own choosing: the entry keeps the values its writer gave it (raised only when the method
    // written needs more).
    size_t oc, ol, nc, nl;
    if (ok && EntryHeaders(bytes, index, oc, ol) && EntryHeaders(out, index, nc, nl)) {
        const bool sameMethod = Get16(bytes, oc + 10) == method;
        auto keep = [&](uint16_t was) { return sameMethod ? was : std::max<uint16_t>(was, NeededFor(method)); };
        Put16(out, nc + 4, Get16(bytes, oc + 4));
        Put16(out, nc + 6, keep(Get16(bytes, oc + 6)));
        Put16(out, nl + 4, keep(Get16(bytes, ol + 4)));
    }
    return ok;
}
