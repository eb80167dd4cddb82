// Whole files read back exactly as written, whatever their size relative to
// the read chunks, and a pipe (no size to go by) read to its end; what a
// mapped file's bytes read when the file changes while they are held, and
// after its read pages are let go.
#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/file_reads.hpp"
#include "platform/staging.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::platform {
namespace {

base::ByteVec pattern(std::size_t size) {
  base::ByteVec bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

TEST(WholeFile, RegularFilesReadBackExactly) {
  const testkit::ScratchDir dir;
  const std::vector<std::size_t> sizes = {
      0,                            // empty: the first read finds the end
      1,                            // read
      kSmallestMappedFile - 1,      // read: the end is found past a full buffer
      kSmallestMappedFile,          // mapped
      kSmallestMappedFile * 4 + 1,  // mapped, ending inside a page
  };
  for (const std::size_t size : sizes) {
    const base::ByteVec bytes = pattern(size);
    ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
    const auto read = read_whole_file(dir / "f.bin");
    ASSERT_TRUE(read.ok()) << size;
    EXPECT_EQ(**read, bytes) << size;
  }
}

TEST(WholeFile, APipeIsReadToItsEnd) {
  const testkit::ScratchDir dir;
  const auto fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const base::ByteVec bytes = pattern(200000);
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  });
  const auto read = read_whole_file(fifo);
  writer.join();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(**read, bytes);
}

TEST(WholeFile, AMissingFileGivesTheSystemsText) {
  const testkit::ScratchDir dir;
  const auto read = read_whole_file(dir / "missing");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "No such file or directory");
}

// Shrunk while held: the bytes still there read as before, the lost tail
// as zeros, and nothing faults (the first reading touched every page, so
// the mapping had them all).
TEST(WholeFile, AFileTruncatedWhileHeldReadsZerosWhereItsTailWas) {
  const testkit::ScratchDir dir;
  const base::ByteVec bytes = pattern(300001);
  ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
  const auto read = read_whole_file(dir / "f.bin");
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(**read, bytes);
  constexpr std::size_t kKept = 1000;
  ASSERT_EQ(truncate((dir / "f.bin").c_str(), kKept), 0);
  const base::ReadOnlyBytes& held = **read;
  ASSERT_EQ(held.size(), bytes.size());
  EXPECT_TRUE(std::equal(held.begin(), held.begin() + kKept, bytes.begin()));
  EXPECT_TRUE(std::all_of(held.begin() + kKept, held.end(), [](std::uint8_t b) { return b == 0; }));
  // Written over by this program, through a new file renamed into place:
  // the held bytes are the file as it was.
  const auto again = read_whole_file(dir / "f.bin");
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(staging::replace_file(dir / "f.bin", pattern(5000), staging::NameForm::Automation).ok());
  EXPECT_EQ(**again, base::ByteVec(bytes.begin(), bytes.begin() + kKept));
  EXPECT_EQ(**read_whole_file(dir / "f.bin"), pattern(5000));
}

// Kilobytes of the process's memory that lie in [begin, end), by the
// system's own account of its mappings.
std::size_t resident_kib(const std::uint8_t* begin, const std::uint8_t* end) {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  std::size_t kib = 0;
  while (std::getline(maps, line)) {
    unsigned long from = 0;
    unsigned long to = 0;
    // A mapping's first line starts with its range; its fields with a name.
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
      inside = from < reinterpret_cast<std::uintptr_t>(end) && to > reinterpret_cast<std::uintptr_t>(begin);
      continue;
    }
    std::size_t value = 0;
    if (inside && std::sscanf(line.c_str(), "Rss: %zu kB", &value) == 1) kib += value;
  }
  return kib;
}

// A mapped file read end to end holds its pages until they are let go;
// let go, they stop counting to the process and read the same again. A
// file read into a vector is not touched.
TEST(WholeFile, ReadPagesLetGoReadTheSame) {
  const testkit::ScratchDir dir;
  const base::ByteVec bytes = pattern(std::size_t{8} << 20);
  ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
  const auto read = read_whole_file(dir / "f.bin");
  ASSERT_TRUE(read.ok());
  const base::ReadOnlyBytes& held = **read;
  ASSERT_EQ(held, bytes);
  EXPECT_GE(resident_kib(held.begin(), held.end()), std::size_t{4} << 10);
  held.release_read_pages();
  EXPECT_LT(resident_kib(held.begin(), held.end()), std::size_t{1} << 10);
  EXPECT_EQ(held, bytes);

  const base::ReadOnlyBytes owned(bytes);
  owned.release_read_pages();
  EXPECT_EQ(owned, bytes);
}

// The zero pages are only for the mappings that reading made: a fault in
// any other mapping still goes to the action there was before.
TEST(WholeFileDeathTest, AFaultOutsideTheReadFilesStillEndsTheProcess) {
  const testkit::ScratchDir dir;
  ASSERT_TRUE(write_whole_file(dir / "f.bin", pattern(100000)).ok());
  ASSERT_TRUE(read_whole_file(dir / "f.bin").ok());  // the handler is in place
  EXPECT_EXIT(
      {
        const int fd = open((dir / "f.bin").c_str(), O_RDONLY);
        void* own = mmap(nullptr, 100000, PROT_READ, MAP_PRIVATE, fd, 0);
        if (own == MAP_FAILED || ftruncate(open((dir / "f.bin").c_str(), O_WRONLY), 0) != 0) _exit(3);
        volatile std::uint8_t b = static_cast<const std::uint8_t*>(own)[50000];
        (void)b;
        _exit(0);
      },
      // Killed by the signal, or, under a sanitizer whose handler came
      // before, reported by it; never past the access.
      [](int status) {
        return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
               (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3);
      },
      "");
}

// More files held at once than the mappings the fault handler tracks: the
// rest are read instead, with the same bytes.
TEST(WholeFile, ManyFilesHeldAtOnceAllReadBack) {
  const testkit::ScratchDir dir;
  const base::ByteVec bytes = pattern(kSmallestMappedFile);
  ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
  std::vector<SharedBytes> held;
  for (int i = 0; i < 700; ++i) {
    auto read = read_whole_file(dir / "f.bin");
    ASSERT_TRUE(read.ok()) << i;
    held.push_back(std::move(read).value());
  }
  for (const SharedBytes& each : held) EXPECT_EQ(*each, bytes);
}

// A mapped file's bytes read through the file are the mapping's, up to the
// file's end; a file read into memory has no such reads.
TEST(WholeFile, AMappedFileReadsTheSameThroughItsDescriptor) {
  const testkit::ScratchDir dir;
  const std::size_t size = kSmallestMappedFile * 2 + 3;
  const base::ByteVec bytes = pattern(size);
  ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
  const auto read = read_whole_file(dir / "f.bin");
  ASSERT_TRUE(read.ok());
  for (const std::uint64_t offset :
       {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{5000}, std::uint64_t{size - 10}, std::uint64_t{size - 1}}) {
    for (const std::size_t wanted : {std::size_t{1}, std::size_t{1024}, base::kMaxFileRead}) {
      const auto span = base::read_file_bytes(**read, offset, wanted);
      ASSERT_TRUE(span.has_value()) << offset;
      EXPECT_GE(span->size(), std::min<std::uint64_t>(wanted, size - offset)) << offset;
      EXPECT_LE(offset + span->size(), size) << offset;
      EXPECT_TRUE(std::equal(span->begin(), span->end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset)))
          << "offset " << offset << " wanted " << wanted;
    }
  }
  EXPECT_FALSE(base::read_file_bytes(**read, size, 1).has_value());
  ASSERT_TRUE(write_whole_file(dir / "small.bin", pattern(100)).ok());
  const auto small = read_whole_file(dir / "small.bin");
  ASSERT_TRUE(small.ok());
  EXPECT_FALSE(base::read_file_bytes(**small, 0, 1).has_value());
}

// Files mapped one after another, each where the last one was let go (as
// the system tends to place them), read as themselves, never as what the
// thread read of an earlier file.
TEST(WholeFile, AFileMappedWhereAnotherWasReadsAsItself) {
  const testkit::ScratchDir dir;
  const std::uintptr_t no_address = 0;
  std::uintptr_t last_address = no_address;
  int same_place = 0;
  for (std::uint8_t round = 0; round < 8; ++round) {
    const base::ByteVec bytes(kSmallestMappedFile, round);
    ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
    const auto read = read_whole_file(dir / "f.bin");
    ASSERT_TRUE(read.ok());
    const auto span = base::read_file_bytes(**read, 10, 1);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->front(), round);
    const auto address = reinterpret_cast<std::uintptr_t>((*read)->data());
    if (address == last_address) ++same_place;
    last_address = address;
  }
  // Otherwise this test shows nothing on this system.
  EXPECT_GT(same_place, 0);
}
}  // namespace
}  // namespace vl::platform
