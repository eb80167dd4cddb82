// vellarin-cli: the command-line program. Everything happens in cli::main.
#include <string>
#include <vector>

#include "entry.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vl::cli::main(args);
}
