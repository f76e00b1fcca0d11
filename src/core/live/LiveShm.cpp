// DuckStation's shared-memory export: the PS1 RAM at offset 0 of duckstation_<pid>.
#include "core/live/LiveSource.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ShmSource final : public LiveSource {
  public:
    ShmSource(std::string pid, uint8_t* map, uint32_t size, uint64_t objectSize, dev_t dev, ino_t ino,
              const LiveOptions& opt)
        : LiveSource(kPs1RamMode, 0x80000000, size, opt), pid_(std::move(pid)), map_(map), objectSize_(objectSize),
          dev_(dev), ino_(ino) {}
    ~ShmSource() override { munmap(map_, RamSize()); }

    LiveInfo Info() override {
        LiveInfo i;
        i.kind = "DuckStation";
        i.where = "/dev/shm/duckstation_" + pid_;
        std::string comm;
        std::ifstream("/proc/" + pid_ + "/comm") >> comm;
        i.rows = {{"Object", i.where},
                  {"PID", pid_},
                  {"Process", comm.empty() ? "(gone)" : comm},
                  {"Object size", std::to_string(objectSize_)},
                  {"RAM", RamSize() == 0x800000 ? "80000000-807FFFFF" : "80000000-801FFFFF"}};
        return i;
    }

  protected:
    uint32_t MaxChunk() const override { return RamSize(); }

    bool ReadChunk(uint32_t addr, uint8_t* out, uint32_t n, uint32_t& got, std::string& error) override {
        got = n;
        if (!Present(error)) return false;
        std::memcpy(out, map_ + (addr - ramBase_), n);
        return true;
    }
    bool WriteChunk(uint32_t addr, const uint8_t* data, uint32_t n, std::string& error) override {
        if (!Present(error)) return false;
        std::memcpy(map_ + (addr - ramBase_), data, n);
        return true;
    }
    bool StillThere() override {
        std::string error;
        return Present(error);
    }

  private:
    // The mapping outlives the emulator, so ask whether the emulator and its object are still there.
    // Touching a page of the mapping past the object's end raises SIGBUS, so a shrunk object is
    // left alone (this narrows the window to the copy itself; nothing cheap closes it).
    bool Present(std::string& error) {
        struct stat st;
        const std::string path = "/dev/shm/duckstation_" + pid_;
        if (stat(path.c_str(), &st) != 0 || st.st_dev != dev_ || st.st_ino != ino_)
            return Fail(error, "DuckStation's shared memory " + path + " is gone: the emulator closed");
        if (uint64_t(st.st_size) < RamSize())
            return Fail(error, "DuckStation's shared memory " + path + " shrank to " + std::to_string(st.st_size) +
                                   " bytes, less than the PS1 RAM");
        if (kill(pid_t(std::stol(pid_)), 0) != 0 && errno == ESRCH)
            return Fail(error, "DuckStation (pid " + pid_ + ") is no longer running");
        return true;
    }

    std::string pid_;
    uint8_t* map_;
    uint64_t objectSize_;
    dev_t dev_;
    ino_t ino_;
};

} // namespace

std::unique_ptr<LiveSource> OpenDuckStation(const std::string& pid, const LiveOptions& opt,
                                            std::string& error) {
    const std::string name = "/duckstation_" + pid;
    bool digits = !pid.empty() && pid.size() <= 10;
    for (char c : pid)
        digits = digits && c >= '0' && c <= '9';
    if (!digits) {
        error = "a DuckStation pid is a decimal number: '" + pid + "'";
        return nullptr;
    }
    int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        error = errno == ENOENT
                    ? "no DuckStation shared memory /dev/shm" + name + ": is [Hacks] ExportSharedMemory on?"
                    : "cannot open /dev/shm" + name + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || uint64_t(st.st_size) < opt.duckstationRam) {
        close(fd);
        error = "/dev/shm" + name + " is too small to hold the PS1 RAM";
        return nullptr;
    }
    void* map = mmap(nullptr, opt.duckstationRam, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        error = "cannot map /dev/shm" + name + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<ShmSource>(pid, static_cast<uint8_t*>(map), opt.duckstationRam,
                                       uint64_t(st.st_size), st.st_dev, st.st_ino, opt);
}
