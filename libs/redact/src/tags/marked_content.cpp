// Marked-content sections of a page before and after filtering.
#include "content/content.hpp"
#include "cos/names.hpp"
#include "redact/tags.hpp"

namespace vl::redact::tags {
namespace {

namespace cn = cos::names;

// An empty string draws nothing, and the numbers in a TJ array are not strings, so neither counts
// as text.
bool shows_text(const cos::Object& operand) {
  const cos::PdfString* s = operand.as_string();
  return s != nullptr && !s->bytes.empty();
}

// Tells whether an operation leaves something on the page. Operators that only set state or
// position, such as Td or Tf, don't count, so a section reduced to those is treated as empty.
bool paints(const content::OperationView& op) {
  static constexpr std::string_view kPainting[] = {"B", "B*", "b", "b*", "F", "f", "f*", "S", "s", "sh", "Do", "BI"};
  for (std::string_view p : kPainting) {
    if (op.is(p)) return true;
  }
  if (op.is("Tj") || op.is("'") || op.is("\"")) {
    // The string is the last operand for all three operators; the double-quote one has two spacing
    // numbers before it.
    return !op.operands().empty() && shows_text(op.operands().back().object());
  }
  if (op.is("TJ")) {
    if (op.operands().empty()) return false;
    const cos::Object array = op.operands().front().object();
    if (const cos::Object::Array* items = array.as_array()) {
      for (const cos::Object& item : *items) {
        if (shows_text(item)) return true;
      }
    }
  }
  return false;
}

}  // namespace

// Maps each MCID to the operations written inside its sections and whether any of them paints.
// Nested sections add their operations to every open MCID around them.
std::map<std::int64_t, McidContent> marked_content_digest(base::ByteSpan bytes) {
  std::map<std::int64_t, McidContent> digest;
  const content::Content parsed = content::parse(bytes);
  std::vector<std::optional<std::int64_t>> open;
  base::ByteVec written;
  for (const content::OperationView op : parsed.operations) {
    if (op.is("BDC")) {
      std::optional<std::int64_t> mcid;
      if (op.operands().size() >= 2 && op.operands()[1].kind() == cos::Object::Kind::Dictionary) {
        const cos::Object props = op.operands()[1].object();
        if (const cos::Object* value = props.as_dict()->get(cn::kMCID)) mcid = value->as_i64();
      }
      // Registers the section even if nothing follows, so an empty section differs from one that
      // is gone.
      if (mcid) digest.try_emplace(*mcid);
      open.push_back(mcid);
    } else if (op.is("BMC")) {
      // A section without an MCID still takes a place, so that the next EMC closes the right one.
      open.emplace_back();
    } else if (op.is("EMC")) {
      if (!open.empty()) open.pop_back();
    } else {
      written.clear();
      op.write(written);
      const bool painting = paints(op);
      for (const std::optional<std::int64_t>& mcid : open) {
        if (!mcid) continue;
        McidContent& section = digest[*mcid];
        section.content.insert(section.content.end(), written.begin(), written.end());
        section.paints = section.paints || painting;
      }
    }
  }
  return digest;
}

// Changed holds sections whose operations differ or that are gone; removed holds those that are
// gone or no longer paint. If filtering cuts a section's only Tj and leaves its Td, the MCID lands
// in both.
McidChanges marked_content_changes(base::ByteSpan before, base::ByteSpan after) {
  const std::map<std::int64_t, McidContent> old_digest = marked_content_digest(before);
  const std::map<std::int64_t, McidContent> new_digest = marked_content_digest(after);
  McidChanges changes;
  for (const auto& [mcid, section] : old_digest) {
    const auto it = new_digest.find(mcid);
    if (it == new_digest.end()) {
      changes.changed.insert(mcid);
      changes.removed.insert(mcid);
      continue;
    }
    if (it->second.content != section.content) changes.changed.insert(mcid);
    // Checked apart from the comparison above, so a section that never painted is in removed
    // without being in changed.
    if (!it->second.paints) changes.removed.insert(mcid);
  }
  return changes;
}

}  // namespace vl::redact::tags
