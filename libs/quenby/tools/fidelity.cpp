// The fidelity harness over the corpus (see tests/fidelity.hpp).
//   quenby_fidelity [--dpi N] [--pages N] [--filter TEXT]
//                   [--diff DIR] [--cache DIR] [--worst N] [--jobs N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "fidelity.hpp"

// Reads flag and value pairs into one options object, passes it to the run and then to the
// summary, which goes to standard output. Exit status 2 means nothing was run, 1 that the summary
// counted crashes.
int main(int argc, char** argv) {
  using namespace vl::quenby::test;
  FidelityOptions options;
  std::size_t worst = 20;
  // Steps by pairs: with "--dpi 96 --jobs 4", i is 1, then 3. A repeated flag overwrites its
  // earlier value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--dpi") {
      options.dpi = std::atof(value.c_str());
    } else if (flag == "--pages") {
      options.max_pages = std::stoul(value);
    } else if (flag == "--filter") {
      options.filter = value;
    } else if (flag == "--diff") {
      options.diff_dir = value;
    } else if (flag == "--cache") {
      options.cache_dir = value;
    } else if (flag == "--worst") {
      worst = std::stoul(value);
    } else if (flag == "--jobs") {
      options.parallel = std::stoul(value);
    } else {
      std::cerr << "unknown option " << flag << "\n";
      return 2;
    }
  }
  if (!vl::testkit::corpus_available()) {
    std::cerr << "no corpus at " << vl::testkit::corpus_dir() << "\n";
    return 2;
  }
  const auto pages = run_fidelity(options);
  const FidelitySummary s = summarise(options, pages, std::cout, worst);
  // Only crashes fail the run; poor fidelity scores alone still exit with 0.
  return s.crashed == 0 ? 0 : 1;
}
