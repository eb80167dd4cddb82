// Writes the generated many-page file the scaling benchmarks use, for
// scripts that time whole programs on it:
//   write_pages_file OUT PAGES
// Exit status: 0 written, 1 bad arguments.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "generated_files.hpp"

int main(int argc, char** argv) {
  std::uint32_t pages = 0;
  const char* count = argc == 3 ? argv[2] : "";
  const auto [end, ec] = std::from_chars(count, count + std::strlen(count), pages);
  if (argc != 3 || ec != std::errc() || *end != '\0' || pages == 0) {
    std::fputs("usage: write_pages_file OUT PAGES\n", stderr);
    return 1;
  }
  vl::cos::bench::write_pages_file(argv[1], pages);
  return 0;
}
