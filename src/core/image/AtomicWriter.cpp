// Buffered output written to a temporary beside its target and renamed.
#include "core/image/AtomicWriter.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
} // namespace

std::string OutputTarget(const std::string& path) {
    // Link by link, so a dangling link names the file it would make as well as a whole one does.
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || size_t(n) >= buf.size()) return at;
        const std::string link(buf.data(), size_t(n));
        at = link[0] == '/' ? link : DirOf(at) + link;
    }
    return at; // a loop of links: the open below fails on it
}

namespace {
mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

AtomicWriter::AtomicWriter() : buf_(new char[kBufferSize]) {
    cur_ = buf_.get();
    end_ = cur_ + kBufferSize;
}

AtomicWriter::~AtomicWriter() {
    Abandon();
}

bool AtomicWriter::Create(const std::string& path) {
    Abandon();
    failed_ = false;
    memory_ = nullptr;
    if (path.empty()) return false;
    target_ = OutputTarget(path);
    struct stat st;
    if (lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        errno = ELOOP; // links without end: there is no file to write through to
        return false;
    }
    bool exists = stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return false;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced by a rename; it is written in place. A pipe nobody
        // reads is refused at once rather than waited on.
        fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
        if (fd_ >= 0 && fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        ownFd_ = fd_ >= 0;
        return ownFd_;
    }
    // A file its owner made read-only stays unwritten, as an open for writing would leave it.
    if (exists && access(target_.c_str(), W_OK) != 0) return false;
    std::string tmpl = target_ + ".XXXXXX";
    fd_ = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    ownFd_ = true;
    tmp_ = tmpl;
    if (exists && fchown(fd_, st.st_uid, st.st_gid) != 0) {
        // Only root may give the replacement to the old file's owner; anyone else's stays theirs.
    }
    fchmod(fd_, exists ? (st.st_mode & 07777) : NewFileMode());
    return true;
}

void AtomicWriter::AttachDescriptor(int fd) {
    Abandon();
    failed_ = false;
    memory_ = nullptr;
    fd_ = fd;
    ownFd_ = false;
}

void AtomicWriter::AttachMemory(std::vector<char>* sink) {
    Abandon();
    failed_ = false;
    memory_ = sink;
}

void AtomicWriter::Put(const char* s, size_t n) {
    if (n >= kBufferSize / 4) {
        Drain();
        WriteOut(s, n);
        return;
    }
    while (n > 0) {
        size_t room = size_t(end_ - cur_);
        if (room == 0) {
            Drain();
            room = size_t(end_ - cur_);
        }
        size_t k = n < room ? n : room;
        std::memcpy(cur_, s, k);
        cur_ += k, s += k, n -= k;
    }
}

void AtomicWriter::WriteOut(const char* p, size_t n) {
    if (memory_) {
        memory_->insert(memory_->end(), p, p + n);
        return;
    }
    if (fd_ < 0) failed_ = true;
    while (!failed_ && n > 0) {
        ssize_t k = ::write(fd_, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            failed_ = true;
            break;
        }
        p += k, n -= size_t(k);
    }
}

void AtomicWriter::Drain() {
    WriteOut(buf_.get(), size_t(cur_ - buf_.get()));
    cur_ = buf_.get(); // after a failure the rest is dropped: the export is lost anyway
}

void AtomicWriter::Close() {
    if (ownFd_ && fd_ >= 0 && ::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    ownFd_ = false;
}

bool AtomicWriter::Commit() {
    return Finish() && Publish();
}

bool AtomicWriter::Finish() {
    if (memory_) {
        Drain();
        finished_ = true;
        return true;
    }
    if (fd_ < 0) {
        if (!finished_) failed_ = true;
        return !failed_;
    }
    Drain();
    if (!failed_ && sync_ && !tmp_.empty() && fsync(fd_) != 0) failed_ = true;
    Close();
    finished_ = true;
    if (failed_ && !tmp_.empty()) {
        std::remove(tmp_.c_str());
        tmp_.clear();
    }
    return !failed_;
}

bool AtomicWriter::Publish() {
    if (!finished_) failed_ = true;
    if (!tmp_.empty()) {
        if (!failed_ && std::rename(tmp_.c_str(), target_.c_str()) != 0) failed_ = true;
        if (failed_) std::remove(tmp_.c_str());
        tmp_.clear();
    }
    return !failed_;
}

void AtomicWriter::Abandon() {
    cur_ = buf_.get();
    finished_ = false;
    Close();
    if (!tmp_.empty()) std::remove(tmp_.c_str());
    tmp_.clear();
}
