#include "mapped_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "base/file_reads.hpp"

namespace vl::platform {
namespace {

struct sigaction previous_action {};
std::uintptr_t page_size = 4096;

// Inside a live mapping, the faulting page and the rest of the mapping
// become zero pages; elsewhere the fault is not ours, so the action from
// before is put back and the access, made again, meets it.
void on_bus_error(int signal, siginfo_t* info, void* context) {
  if (const std::optional<base::ByteSpan> mapping = base::mapping_at(info->si_addr)) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const auto end = reinterpret_cast<std::uintptr_t>(mapping->data() + mapping->size());
    const std::uintptr_t from = address & ~(page_size - 1);
    void* zeros =
        mmap(reinterpret_cast<void*>(from), end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != MAP_FAILED) return;
  }
  if (previous_action.sa_flags & SA_SIGINFO) {
    if (previous_action.sa_sigaction != nullptr) {
      previous_action.sa_sigaction(signal, info, context);
      return;
    }
  }
  sigaction(SIGBUS, &previous_action, nullptr);
}

void install_handler() {
  page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_action);
}

// Unmaps when the last holder of the bytes lets go. Holds a descriptor of
// the file (or -1) for the reads that go to the file instead of the
// mapping.
class Mapping {
 public:
  Mapping(void* address, std::size_t size, int fd) : address_(address), size_(size), fd_(fd) {}
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() {
    base::unregister_mapping(view());
    if (fd_ >= 0) close(fd_);
    munmap(address_, size_);
  }
  base::ByteSpan view() const { return base::ByteSpan(static_cast<const std::uint8_t*>(address_), size_); }

 private:
  void* address_;
  std::size_t size_;
  int fd_;
};

// The mapping is private and never written, so its pages are the file's
// (or the zero pages standing for a lost tail): dropped, they read the same
// when touched again.
void release_pages(base::ByteSpan view) { madvise(const_cast<std::uint8_t*>(view.data()), view.size(), MADV_DONTNEED); }

}  // namespace

std::optional<base::SharedBytes> map_file(int fd, std::size_t size) {
  static std::once_flag installed;
  std::call_once(installed, install_handler);
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return std::nullopt;
  const base::ByteSpan view(static_cast<const std::uint8_t*>(address), size);
  if (!base::register_mapping(view)) {
    munmap(address, size);
    return std::nullopt;
  }
  // The caller may close fd: the reads take a descriptor of their own.
  int reads_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (reads_fd >= 0 && !base::read_through(view, reads_fd)) {
    close(reads_fd);
    reads_fd = -1;
  }
  auto keeper = std::make_shared<const Mapping>(address, size, reads_fd);
  return std::make_shared<const base::ReadOnlyBytes>(view, std::move(keeper), release_pages);
}

}  // namespace vl::platform
