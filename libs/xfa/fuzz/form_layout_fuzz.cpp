// Layout of any template with its data: it lays out or refuses, within
// its limits, and never faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xfa/data.hpp"
#include "xfa/layout.hpp"
#include "xfa/parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = vl::xfa::parse::parse_template(text);
  if (!parsed.ok()) return 0;
  const auto tree = vl::xfa::data::parse_data(text);
  auto laid = vl::xfa::layout::lay_out(std::move(parsed->form), tree ? &*tree : nullptr);
  if (!laid.ok()) return 0;
  if (laid->pages.empty() || laid->pages.size() > vl::xfa::layout::kMaxPages) std::abort();
  if (laid->warnings.size() > vl::xfa::layout::kMaxWarnings) std::abort();
  return 0;
}
