// vellarin-sample-pdf OUT.pdf: writes the sample document.
#include <cstdio>
#include <fstream>

#include "sample_pdf.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vellarin-sample-pdf OUT.pdf\n", stderr);
    return 1;
  }
  const vl::base::ByteVec bytes = vl::sample::make_sample_pdf();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test below, because closing writes out what is still buffered and marks the
  // stream failed when that does not work, as on a full disk.
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
