// Tagged headings, the tree record and the full accessibility check of
// arbitrary documents: no crash or hang; every heading found has a title
// that is not blank, at most 256 characters long, and a level from 1; the
// check gives one result per rule and a report that ends its page.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "a11y/headings.hpp"
#include "a11y/html_report.hpp"
#include "a11y/limits.hpp"
#include "a11y/rules.hpp"
#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl;
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(data, data + size);
  // A small decode limit keeps decompression bombs cheap.
  auto doc = cos::Document::load_with_limit(bytes, std::nullopt, 1 << 20);
  if (!doc.ok()) return 0;
  for (const a11y::headings::Heading& heading : a11y::headings::collect_headings(*doc)) {
    if (base::utf8::trim(heading.title).empty() || base::utf8::decode(heading.title).size() > a11y::kMaxTitleChars ||
        heading.level == 0) {
      std::abort();
    }
  }
  a11y::CheckOptions options = a11y::CheckOptions::defaults();
  options.rules.insert(a11y::Rule::ColorContrast);
  const a11y::Report report = a11y::check(*doc, options);
  if (report.results.size() != a11y::kRuleCount) std::abort();
  for (const a11y::RuleResult& result : report.results) {
    if (result.findings.size() > a11y::kMaxFindings + 1) std::abort();
  }
  if (!a11y::html_report(report, "fuzz.pdf", "today").ends_with("</body></html>\n")) std::abort();
  return 0;
}
