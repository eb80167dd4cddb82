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
  // An empty list writes nothing, not even its label.
  const auto page_list = [&](std::string_view label, const std::vector<std::uint64_t>& pages) {
    if (pages.empty()) return;
    out.append(label);
    // Page indexes start at 0 and printed page numbers at 1: indexes 1 and 3 print as " 2, 4".
    for (std::size_t i = 0; i < pages.size(); ++i) out += (i == 0 ? " " : ", ") + number(pages[i] + 1);
    out += ".\n";
  };
  page_list("Pages added in the new file:", comparison.pages.added);
  page_list("Pages removed from the old file:", comparison.pages.removed);
  // is_empty() decides here, not the number of changes: a comparison with 0 changes but added
  // pages must not get this line.
  if (comparison.is_empty()) out += "\nThe documents' text is identical.\n";
  std::uint64_t n = 0;
  for (const Change& change : comparison.changes) {
    out += "\n" + number(++n) + ". ";
    out.append(kind_name(change.kind));
    // A side without words shows its anchor's page, or page 1 when its document has no words at
    // all.
    out += " (old page " + number(change.old_side.page + 1) + ", new page " + number(change.new_side.page + 1) + ")\n";
    // An insertion has no old text and a deletion no new text, so each prints a single line.
    if (!change.old_side.text.empty()) out += "   Old: " + change.old_side.text + "\n";
    if (!change.new_side.text.empty()) out += "   New: " + change.new_side.text + "\n";
  }
  return out;
}

}  // namespace vl::compare
