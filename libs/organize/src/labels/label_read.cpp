// Reading the /PageLabels number tree from an untrusted file: one budget of
// work for the whole read, a depth bound, a bound on every reference chain,
// and a node reached twice is an error rather than a silent repeat.
#include "organize/labels.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "organize/limits.hpp"

namespace vl::organize::labels {

namespace names = cos::names;
using Value = cos::Resolved<cos::Object>;

namespace {

class TreeReader {
 public:
  explicit TreeReader(const cos::Document& document) : document_(document) {}

  // One node (a reference or a dictionary) at a depth (the root 0). The
  // depth bound keeps this recursion at most 33 calls deep.
  base::Status<Error> walk_node(const cos::Object& node, std::size_t depth) {
    VL_CHECK(spend(1));
    if (depth > kMaxNumberTreeDepth) return base::err(label_error("the number tree is too deep"));
    if (const std::optional<cos::ObjectId> id = node.as_reference()) {
      if (!visited_.insert(*id).second) {
        return base::err(label_error("the number tree repeats a node or contains a cycle"));
      }
    }
    VL_TRY(const Value resolved, resolve_chain(node));
    const cos::Dictionary* dict = resolved->as_dict();
    if (!dict) return base::ok_status<Error>();
    if (const cos::Object* nums = dict->get(names::kNums)) {
      VL_TRY(const Value value, resolve_chain(*nums));
      VL_CHECK(read_nums(value->as_array()));
    }
    if (const cos::Object* kids = dict->get(names::kKids)) {
      VL_TRY(const Value value, resolve_chain(*kids));
      VL_CHECK(read_kids(value->as_array(), depth));
    }
    return base::ok_status<Error>();
  }

  std::vector<LabelRange> take_ranges() { return std::move(ranges_); }

 private:
  base::Status<Error> spend(std::uint64_t units) {
    if (units > budget_) return base::err(label_error("the number tree has too many entries"));
    budget_ -= units;
    return base::ok_status<Error>();
  }

  // The object at the end of a chain of references.
  base::Result<Value, Error> resolve_chain(const cos::Object& value) const {
    Value current(value);
    std::unordered_set<cos::ObjectId> chain;
    while (const std::optional<cos::ObjectId> id = current->as_reference()) {
      if (chain.size() >= kMaxReferenceChain || !chain.insert(*id).second) {
        return base::err(label_error("a number tree reference is cyclic or too deeply nested"));
      }
      current = Value(document_.object(id->number));
    }
    return current;
  }

  base::Status<Error> read_nums(const cos::Object::Array* nums) {
    if (!nums) return base::ok_status<Error>();
    VL_CHECK(spend((nums->size() + 1) / 2));
    for (std::size_t i = 0; i + 1 < nums->size(); i += 2) {
      const std::optional<std::int64_t> start = (*nums)[i].as_i64();
      if (!start || *start < 0) continue;
      VL_TRY(const Value label, resolve_chain((*nums)[i + 1]));
      VL_CHECK(read_label(label->as_dict(), static_cast<std::uint64_t>(*start)));
    }
    return base::ok_status<Error>();
  }

  base::Status<Error> read_kids(const cos::Object::Array* kids, std::size_t depth) {
    if (!kids) return base::ok_status<Error>();
    VL_CHECK(spend(kids->size()));
    if (!kids->empty() && depth >= kMaxNumberTreeDepth) return base::err(label_error("the number tree is too deep"));
    for (const cos::Object& kid : *kids) VL_CHECK(walk_node(kid, depth + 1));
    return base::ok_status<Error>();
  }

  base::Status<Error> read_label(const cos::Dictionary* label, std::uint64_t start) {
    if (!label) return base::ok_status<Error>();
    LabelRange range{{}, start, 1, LabelStyle::None};
    if (const cos::Object* prefix = label->get(names::kP)) {
      VL_TRY(const Value value, resolve_chain(*prefix));
      VL_TRY(range.prefix, read_prefix(*value));
    }
    if (const base::ByteVec* style = label->get_name(names::kS)) range.style = style_from_name(*style);
    const std::int64_t first = std::max<std::int64_t>(label->get_i64(names::kSt).value_or(1), 1);
    if (first > std::numeric_limits<std::uint32_t>::max()) {
      if (range.style != LabelStyle::None) {
        return base::err(label_error("a first number exceeds the supported integer range"));
      }
      range.first = std::numeric_limits<std::uint32_t>::max();
    } else {
      range.first = static_cast<std::uint32_t>(first);
    }
    ranges_.push_back(std::move(range));
    return base::ok_status<Error>();
  }

  static base::Result<std::string, Error> read_prefix(const cos::Object& value) {
    const cos::PdfString* string = value.as_string();
    if (!string) return std::string();
    if (string->bytes.size() > kMaxRawPrefixBytes) return base::err(label_error("a raw prefix exceeds 2050 bytes"));
    std::string text = string->to_text();
    if (text.size() > kMaxLabelBytes) return base::err(label_error("a decoded prefix exceeds 1024 UTF-8 bytes"));
    return text;
  }

  const cos::Document& document_;
  std::uint64_t budget_ = kNumberTreeBudget;
  std::unordered_set<cos::ObjectId> visited_;
  std::vector<LabelRange> ranges_;
};

}  // namespace

base::Result<std::vector<LabelRange>, Error> read_page_labels(const cos::Document& document) {
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  const cos::Object* tree = catalog ? catalog->dict().get(names::kPageLabels) : nullptr;
  if (!tree) return std::vector<LabelRange>();
  TreeReader reader(document);
  VL_CHECK(reader.walk_node(*tree, 0));
  std::vector<LabelRange> ranges = reader.take_ranges();
  // Of several ranges with one start, the one read last wins.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const LabelRange& a, const LabelRange& b) { return a.start < b.start; });
  std::vector<LabelRange> unique;
  unique.reserve(ranges.size());
  for (LabelRange& range : ranges) {
    if (!unique.empty() && unique.back().start == range.start) {
      unique.back() = std::move(range);
    } else {
      unique.push_back(std::move(range));
    }
  }
  return unique;
}

}  // namespace vl::organize::labels
