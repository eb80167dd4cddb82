// Optional content that is switched off: the membership test and the
// removal of hidden marked-content sections.
#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "redact/interp/filter.hpp"

namespace vl::redact::interp {
namespace {

namespace cn = cos::names;

bool listed(std::span<const cos::ObjectId> hidden, cos::ObjectId id) {
  return std::find(hidden.begin(), hidden.end(), id) != hidden.end();
}

}  // namespace

bool is_hidden_group(const FilterContext& context, const cos::Document& document, const cos::Object& value) {
  return is_hidden_group(context.hidden_groups, document, value);
}

// True for a listed group itself, or for a membership dictionary whose groups are all listed. With
// 5 and 7 hidden, a membership of 5 and 7 is hidden, while 5 and 9 stays visible.
bool is_hidden_group(std::span<const cos::ObjectId> hidden, const cos::Document& document, const cos::Object& value) {
  if (hidden.empty()) return false;
  // Groups are known by object id, so the reference has to be checked before resolving, which
  // leaves only the dictionary.
  if (const std::optional<cos::ObjectId> id = value.as_reference(); id && listed(hidden, *id)) return true;
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(value));
  if (!dict) return false;
  const base::ByteVec* type = dict->get_name(cn::kType);
  if (type == nullptr || base::as_chars(*type) != cn::kOCMD) return false;
  std::vector<cos::ObjectId> groups;
  const cos::Object* ocgs = dict->get(cn::kOCGs);
  if (ocgs != nullptr) {
    if (const std::optional<cos::ObjectId> id = ocgs->as_reference()) {
      // A reference here can lead to an array of groups or to a single group. Only the target
      // tells which, and in the second case the reference itself is the group's id.
      const cos::Resolved<cos::Object> target = cos::resolve(document, cos::Resolved<cos::Object>(*ocgs));
      if (const cos::Object::Array* items = target->as_array()) {
        for (const cos::Object& item : *items) {
          if (const std::optional<cos::ObjectId> g = item.as_reference()) groups.push_back(*g);
        }
      } else {
        groups.push_back(*id);
      }
    } else if (const cos::Object::Array* items = ocgs->as_array()) {
      for (const cos::Object& item : *items) {
        if (const std::optional<cos::ObjectId> g = item.as_reference()) groups.push_back(*g);
      }
    }
  }
  // all_of is true for an empty range, so without this check a membership that names no groups
  // would count as hidden.
  if (groups.empty()) return false;
  return std::all_of(groups.begin(), groups.end(), [&](cos::ObjectId g) { return listed(hidden, g); });
}

std::pair<std::vector<content::Operation>, std::uint64_t> remove_hidden_sections(
    const FilterContext& context, const cos::Document& document, std::vector<content::Operation> operations,
    const cos::Dictionary& properties) {
  std::vector<content::Operation> kept;
  kept.reserve(operations.size());
  // One entry per open section, true when it or a section around it is hidden, so the top alone
  // tells whether to drop an operator.
  std::vector<bool> stack;
  std::uint64_t removed = 0;
  for (content::Operation& op : operations) {
    const bool inside = !stack.empty() && stack.back();
    if (op.is("BDC") || op.is("BMC")) {
      bool hidden = false;
      if (op.is("BDC") && op.operands.size() >= 2 && op.operands[0].is_name(cn::kOC)) {
        const cos::Object& props = op.operands[1];
        if (const base::ByteVec* name = props.as_name()) {
          const cos::Object* entry = properties.get(*name);
          hidden = entry != nullptr && is_hidden_group(context, document, *entry);
        } else {
          hidden = is_hidden_group(context, document, props);
        }
      }
      stack.push_back(inside || hidden);
      // Counts only the outermost hidden section: one with two hidden sections inside adds 1, not
      // 3.
      if (hidden && !inside) removed += 1;
      if (!inside && !hidden) kept.push_back(std::move(op));
    } else if (op.is("EMC")) {
      // The EMC shares the fate of the section it closes, so that entry is read before the pop.
      // This keeps BDC and EMC paired in the output, and an unmatched EMC is kept.
      const bool was = !stack.empty() && stack.back();
      if (!stack.empty()) stack.pop_back();
      if (!was) kept.push_back(std::move(op));
    } else if (!inside) {
      kept.push_back(std::move(op));
    }
  }
  return {std::move(kept), removed};
}

}  // namespace vl::redact::interp
