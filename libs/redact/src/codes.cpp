/*
 * Keeps two fixed tables of exemption codes and turns a selection from one of them into a single
 * label. A caller picks a set through code_sets or code_set, then hands it to format_codes with
 * the chosen codes. The tables have static storage, so the spans and pointers given out stay
 * valid.
 */
#include "redact/codes.hpp"

#include <algorithm>
#include <array>

namespace vl::redact::codes {
namespace {

constexpr std::string_view kFoia[] = {"(b)(1)(A)", "(b)(1)(B)", "(b)(2)",    "(b)(3)(A)", "(b)(3)(B)", "(b)(4)",
                                      "(b)(5)",    "(b)(6)",    "(b)(7)(A)", "(b)(7)(B)", "(b)(7)(C)", "(b)(7)(D)",
                                      "(b)(7)(E)", "(b)(7)(F)", "(b)(8)",    "(b)(9)"};
constexpr std::string_view kPrivacyAct[] = {"(d)(5)", "(j)(1)", "(j)(2)", "(k)(1)", "(k)(2)",
                                            "(k)(3)", "(k)(4)", "(k)(5)", "(k)(6)", "(k)(7)"};
constexpr std::array<CodeSet, 2> kSets = {CodeSet{"foia", "U.S. FOIA", kFoia},
                                          CodeSet{"privacy-act", "U.S. Privacy Act", kPrivacyAct}};

}  // namespace

std::span<const CodeSet> code_sets() { return kSets; }

const CodeSet* code_set(std::string_view id) {
  for (const CodeSet& set : kSets) {
    if (set.id == id) return &set;
  }
  return nullptr;
}

// Checks the whole selection first and returns the first unknown code as the error. The label
// follows the table's order and drops duplicates: "(b)(6)", "(b)(4)", "(b)(6)" gives "(b)(4),
// (b)(6)". An empty selection gives an empty label.
base::Result<std::string, std::string> format_codes(const CodeSet& set, std::span<const std::string> selected) {
  for (const std::string& code : selected) {
    if (std::find(set.codes.begin(), set.codes.end(), code) == set.codes.end()) return base::err(code);
  }
  std::string text;
  for (const std::string_view code : set.codes) {
    if (std::find(selected.begin(), selected.end(), code) == selected.end()) continue;
    if (!text.empty()) text += ", ";
    text += code;
  }
  return text;
}

}  // namespace vl::redact::codes
