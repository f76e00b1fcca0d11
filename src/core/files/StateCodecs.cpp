// zlib, libzstd and liblzma behind one bounded decode and one encode over spans.
#include "core/files/StateCodecs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <new>
#include <system_error>
#include <thread>
#include <zlib.h>
#include <zstd.h>

const char* CodecName(Codec c) {
    switch (c) {
    case Codec::Store:
        return "stored";
    case Codec::Deflate:
        return "Deflate";
    case Codec::Zlib:
        return "Deflate (zlib)";
    case Codec::Zstd:
        return "Zstandard";
    case Codec::Xz:
        return "xz";
    case Codec::ZipLzma:
        return "LZMA";
    }
    return "?";
}

namespace {

// Every size here stays below 4 GiB (the readers cap them far lower), so one zlib call takes it all.
bool Inflate(int windowBits, const uint8_t* in, size_t n, uint8_t* out, size_t outSize, std::string& why) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) {
        why = "out of memory";
        return false;
    }
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    z.next_out = out;
    z.avail_out = uInt(outSize);
    int r = inflate(&z, Z_FINISH);
    bool ok = r == Z_STREAM_END && z.avail_in == 0 && z.total_out == outSize;
    inflateEnd(&z);
    if (!ok)
        why = r == Z_STREAM_END ? "the Deflate data is not of the stated size" : "damaged Deflate data";
    return ok;
}

// Raw LZMA may end at its size without an end marker; an xz stream must reach its end.
bool Unxz(lzma_stream& s, bool raw, const uint8_t* in, size_t n, uint8_t* out, size_t outSize,
          std::string& why) {
    s.next_in = in;
    s.avail_in = n;
    s.next_out = out;
    s.avail_out = outSize;
    lzma_ret r = lzma_code(&s, LZMA_FINISH);
    bool ended = r == LZMA_STREAM_END || (raw && (r == LZMA_OK || r == LZMA_BUF_ERROR));
    bool ok = ended && s.avail_in == 0 && s.total_out == outSize;
    lzma_end(&s);
    if (!ok) why = r == LZMA_STREAM_END ? "the LZMA data is not of the stated size" : "damaged LZMA data";
    return ok;
}

} // namespace

bool DecodeInto(Codec c, const uint8_t* in, size_t n, uint8_t* out, size_t outSize, std::string& why) {
    switch (c) {
    case Codec::Store:
        if (n != outSize) {
            why = "the stored data is not of the stated size";
            return false;
        }
        if (n) std::memcpy(out, in, n);
        return true;
    case Codec::Deflate:
        return Inflate(-15, in, n, out, outSize, why);
    case Codec::Zlib:
        return Inflate(15, in, n, out, outSize, why);
    case Codec::Zstd: {
        size_t r = ZSTD_decompress(out, outSize, in, n);
        if (ZSTD_isError(r)) {
            why = std::string("damaged Zstandard data (") + ZSTD_getErrorName(r) + ")";
            return false;
        }
        if (r != outSize) {
            why = "the Zstandard data is not of the stated size";
            return false;
        }
        return true;
    }
    case Codec::Xz: {
        lzma_stream s = LZMA_STREAM_INIT;
        if (lzma_stream_decoder(&s, uint64_t(1) << 30, 0) != LZMA_OK) {
            why = "out of memory";
            return false;
        }
        return Unxz(s, false, in, n, out, outSize, why);
    }
    case Codec::ZipLzma: {
        if (n < 9 || in[2] != 5 || in[3] != 0) {
            why = "damaged LZMA header";
            return false;
        }
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_properties_decode(&filters[0], nullptr, in + 4, 5) != LZMA_OK) {
            why = "damaged LZMA properties";
            return false;
        }
        bool hugeDict = static_cast<lzma_options_lzma*>(filters[0].options)->dict_size > (1u << 28);
        lzma_stream s = LZMA_STREAM_INIT;
        lzma_ret init = hugeDict ? LZMA_MEMLIMIT_ERROR : lzma_raw_decoder(&s, filters);
        free(filters[0].options);
        if (init != LZMA_OK) {
            why = hugeDict ? "the LZMA dictionary is too large" : "out of memory";
            return false;
        }
        return Unxz(s, true, in + 9, n - 9, out, outSize, why);
    }
    }
    why = "unknown compression";
    return false;
}

namespace {

size_t Total(const std::vector<ByteSpan>& in) {
    size_t t = 0;
    for (const ByteSpan& s : in)
        t += s.n;
    return t;
}

bool Deflate(int windowBits, const std::vector<ByteSpan>& in, std::vector<uint8_t>& out) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&z, uLong(Total(in))) + 64);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int r = Z_OK;
    for (size_t i = 0; i < in.size() && r == Z_OK; ++i) {
        z.next_in = const_cast<Bytef*>(in[i].p);
        z.avail_in = uInt(in[i].n);
        r = deflate(&z, i + 1 == in.size() ? Z_FINISH : Z_NO_FLUSH);
    }
    if (in.empty()) r = deflate(&z, Z_FINISH);
    bool ok = r == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

bool Zstd(const std::vector<ByteSpan>& in, std::vector<uint8_t>& out) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    if (!c) return false;
    const size_t total = Total(in);
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 3);
    // Large data goes to several workers (a libzstd built without threads keeps to one).
    if (total >= (size_t(8) << 20))
        ZSTD_CCtx_setParameter(c, ZSTD_c_nbWorkers, int(std::max(1u, std::min(4u, std::thread::hardware_concurrency()))));
    ZSTD_CCtx_setPledgedSrcSize(c, total);
    out.resize(ZSTD_compressBound(total));
    ZSTD_outBuffer o{out.data(), out.size(), 0};
    bool ok = true;
    for (size_t i = 0; i <= in.size() && ok; ++i) {
        const bool last = i == in.size();
        ZSTD_inBuffer b{last ? nullptr : in[i].p, last ? 0 : in[i].n, 0};
        size_t r;
        do {
            r = ZSTD_compressStream2(c, &o, &b, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(r) || (o.pos == o.size && r != 0)) ok = false;
        } while (ok && (last ? r != 0 : b.pos < b.size));
    }
    out.resize(o.pos);
    ZSTD_freeCCtx(c);
    return ok;
}

bool Xz(const std::vector<ByteSpan>& in, std::vector<uint8_t>& out) {
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&s, LZMA_PRESET_DEFAULT, LZMA_CHECK_CRC64) != LZMA_OK) return false;
    out.resize(lzma_stream_buffer_bound(Total(in)));
    s.next_out = out.data();
    s.avail_out = out.size();
    lzma_ret r = LZMA_OK;
    for (size_t i = 0; i <= in.size() && r == LZMA_OK; ++i) {
        const bool last = i == in.size();
        s.next_in = last ? nullptr : in[i].p;
        s.avail_in = last ? 0 : in[i].n;
        do
            r = lzma_code(&s, last ? LZMA_FINISH : LZMA_RUN);
        while (r == LZMA_OK && (last || s.avail_in > 0) && s.avail_out > 0);
    }
    bool ok = r == LZMA_STREAM_END;
    out.resize(size_t(s.total_out));
    lzma_end(&s);
    return ok;
}

} // namespace

bool Encode(Codec c, const std::vector<ByteSpan>& in, std::vector<uint8_t>& out, std::string& why) {
    bool ok = false;
    try {
        switch (c) {
        case Codec::Store:
            out.clear();
            out.reserve(Total(in));
            for (const ByteSpan& s : in)
                out.insert(out.end(), s.p, s.p + s.n);
            ok = true;
            break;
        case Codec::Deflate:
            ok = Deflate(-15, in, out);
            break;
        case Codec::Zlib:
            ok = Deflate(15, in, out);
            break;
        case Codec::Zstd:
            ok = Zstd(in, out);
            break;
        case Codec::Xz:
            ok = Xz(in, out);
            break;
        case Codec::ZipLzma:
            break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) why = std::string("Unable to compress the state (") + CodecName(c) + ").";
    return ok;
}

namespace {

uLong CrcOf(uLong crc, const uint8_t* p, size_t n) {
    for (size_t done = 0; done < n;) {
        size_t k = std::min<size_t>(n - done, 1u << 30);
        crc = crc32(crc, p + done, uInt(k));
        done += k;
    }
    return crc;
}

// A large span is checked in pieces on several threads and the pieces' CRCs combined: a whole RAM
// checked on one thread costs as much as decoding it.
uLong SpanCrc(uLong crc, const uint8_t* p, size_t n) {
    constexpr size_t kPiece = size_t(4) << 20;
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const size_t pieces = std::min<size_t>(cores, n / kPiece);
    if (pieces < 2) return CrcOf(crc, p, n);
    const size_t each = n / pieces;
    std::vector<uLong> crcs(pieces, 0);
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < pieces; ++started)
            threads.emplace_back([&, started] {
                const size_t from = started * each, to = started + 1 == pieces ? n : from + each;
                crcs[started] = CrcOf(0, p + from, to - from);
            });
    } catch (const std::system_error&) {
    }
    crcs[0] = CrcOf(crc, p, each);
    for (std::thread& t : threads)
        t.join();
    for (size_t i = started; i < pieces; ++i) { // pieces no thread was left for
        const size_t from = i * each, to = i + 1 == pieces ? n : from + each;
        crcs[i] = CrcOf(0, p + from, to - from);
    }
    uLong all = crcs[0];
    for (size_t i = 1; i < pieces; ++i) {
        const size_t from = i * each, to = i + 1 == pieces ? n : from + each;
        all = crc32_combine(all, crcs[i], z_off_t(to - from));
    }
    return all;
}

} // namespace

uint32_t Crc32(const std::vector<ByteSpan>& in) {
    uLong crc = crc32(0, nullptr, 0);
    for (const ByteSpan& s : in)
        crc = SpanCrc(crc, s.p, s.n);
    return uint32_t(crc);
}
