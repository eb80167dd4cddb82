// What lpstat and lpoptions print, as any bytes: no crash, at most one
// default printer, no empty or multi-line printer name, and every option's
// default among its choices.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/checks.hpp"
#include "print/spool.hpp"

namespace {

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::print;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t defaults = 0;
  for (const Printer& printer : spool::parse_printer_list(text)) {
    check(!printer.name.empty());
    check(printer.name.find_first_of("\r\n") == std::string::npos);
    defaults += printer.is_default ? 1 : 0;
  }
  check(defaults <= 1);
  for (const PrinterOption& option : spool::parse_printer_options(text)) {
    check(!option.key.empty());
    bool listed = option.default_choice.empty();
    for (const PrinterChoice& choice : option.choices) {
      check(!choice.value.empty());
      listed = listed || choice.value == option.default_choice;
    }
    check(listed);
  }
  return 0;
}
