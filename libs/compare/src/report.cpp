// The plain-text compare report.
#include <string>

#include "compare/words.hpp"

namespace vl::compare {

std::string report_text(const Comparison& comparison, std::string_view old_name, std::string_view new_name) {
  const auto number = [](std::uint64_t n) { return std::to_string(n); };
  std::string out = "Compare Report\n\nOld file: ";
  out.append(old_name).append("\nNew file: ").append(new_name).append("\n\n");
  out += number(comparison.changes.size()) + " changes: " + number(comparison.count(ChangeKind::Replaced)) +
         " replaced, " + number(comparison.count(ChangeKind::Inserted)) + " inserted, " +
         number(comparison.count(ChangeKind::Deleted)) + " deleted.\n";
  if (comparison.is_empty()) out += "\nThe documents' text is identical.\n";
  std::uint64_t n = 0;
  for (const Change& change : comparison.changes) {
    out += "\n" + number(++n) + ". ";
    out.append(kind_name(change.kind));
    out += " (old page " + number(change.old_side.page + 1) + ", new page " + number(change.new_side.page + 1) + ")\n";
    if (!change.old_side.text.empty()) out += "   Old: " + change.old_side.text + "\n";
    if (!change.new_side.text.empty()) out += "   New: " + change.new_side.text + "\n";
  }
  return out;
}

}  // namespace vl::compare
