/*
 * Turns a page label number tree into a list of label ranges sorted by start page, with one range
 * per start. read_page_labels walks the tree depth first through a TreeReader, which collects
 * ranges and warnings in one result while a single budget and a single set of visited references
 * bound the work. Values of the wrong type are passed over, whereas loops, too many entries and
 * overlong prefixes end the read with an error. Sorting waits until the walk is over, because the
 * walk does not check the order of the keys.
 */
#include "model/page_labels.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "base/utf8.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "model/limits.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

constexpr std::string_view kCyclic = "a number tree reference is cyclic or too deeply nested";
constexpr std::int64_t kLargestFirst = std::numeric_limits<std::int32_t>::max();

// Reads one tree and is then spent. It holds the lookup by reference, so the lookup must outlive
// it.
class TreeReader {
 public:
  explicit TreeReader(const ObjectLookup& lookup) : lookup_(lookup) {}

  // One node at a depth (the root 0); the depth bound keeps this recursion
  // at most 33 calls deep.
  base::Status<std::string> walk_node(const cos::Object& node, std::size_t depth) {
    VL_CHECK(spend(1));
    if (depth > kMaxNumberTreeDepth) return base::err(std::string(kCyclic));
    // The id has to be noted before follow() replaces the reference by its object. A second visit
    // to the same id is an error even without a loop, as when two parents share a kid.
    if (const std::optional<cos::ObjectId> id = node.as_reference()) {
      if (!visited_.insert(*id).second) return base::err(std::string(kCyclic));
    }
    VL_TRY(const cos::Object* resolved, follow(node));
    const cos::Dictionary* dict = resolved->as_dict();
    // A node that is no dictionary, null included, counts as an empty subtree and not as an error.
    if (!dict) return base::ok_status<std::string>();
    if (const cos::Object* nums = dict->get(names::kNums)) {
      VL_TRY(const cos::Object* value, follow(*nums));
      VL_CHECK(read_nums(value->as_array()));
    }
    if (const cos::Object* kids = dict->get(names::kKids)) {
      VL_TRY(const cos::Object* value, follow(*kids));
      VL_CHECK(read_kids(value->as_array(), depth));
    }
    return base::ok_status<std::string>();
  }

  // Moves the result out, so call it once, after walk_node has succeeded.
  PageLabelRead take() { return std::move(read_); }

 private:
  // Compares before subtracting, so the unsigned budget cannot wrap below zero. Nodes, kids and
  // pairs all draw on it.
  base::Status<std::string> spend(std::uint64_t units) {
    if (units > budget_) return base::err(std::string("the number tree has too many entries"));
    budget_ -= units;
    return base::ok_status<std::string>();
  }

  // The object at the end of a chain of references; Null, with a warning,
  // for a reference to nothing.
  base::Result<const cos::Object*, std::string> follow(const cos::Object& value) {
    // The qualification is needed: a bare follow would find this member and not the namespace's
    // function.
    const std::optional<Followed> followed = model::follow(lookup_, value);
    if (!followed) return base::err(std::string(kCyclic));
    if (followed->missing) warn("a number tree reference names a missing object; it is read as null");
    return followed->object;
  }

  // Keeps each text once, so a tree with many dangling references reports them in a single
  // warning.
  void warn(std::string warning) {
    if (std::find(read_.warnings.begin(), read_.warnings.end(), warning) == read_.warnings.end()) {
      read_.warnings.push_back(std::move(warning));
    }
  }

  base::Status<std::string> read_nums(const cos::Object::Array* nums) {
    if (!nums) return base::ok_status<std::string>();
    // Paid before the first entry is read, so an oversized array is refused at once. Five elements
    // cost 3 units but give two pairs; the loop ignores the odd last one.
    VL_CHECK(spend((nums->size() + 1) / 2));
    for (std::size_t i = 0; i + 1 < nums->size(); i += 2) {
      VL_TRY(const cos::Object* key, follow((*nums)[i]));
      const std::optional<std::int64_t> start = key->as_i64();
      // Dropping negative keys here is what makes the cast to unsigned below keep the value.
      if (!start || *start < 0) continue;
      VL_TRY(const cos::Object* range, follow((*nums)[i + 1]));
      if (const cos::Dictionary* dict = range->as_dict()) {
        VL_TRY(PageLabelRange read, read_range(*dict, static_cast<std::uint64_t>(*start)));
        read_.ranges.push_back(std::move(read));
      }
    }
    return base::ok_status<std::string>();
  }

  base::Status<std::string> read_kids(const cos::Object::Array* kids, std::size_t depth) {
    if (!kids) return base::ok_status<std::string>();
    VL_CHECK(spend(kids->size()));
    // At the depth limit an empty array still passes; only a node that really has kids is refused.
    if (!kids->empty() && depth >= kMaxNumberTreeDepth) return base::err(std::string(kCyclic));
    for (const cos::Object& kid : *kids) VL_CHECK(walk_node(kid, depth + 1));
    return base::ok_status<std::string>();
  }

  base::Result<PageLabelRange, std::string> read_range(const cos::Dictionary& dict, std::uint64_t start) {
    PageLabelRange range;
    range.start = start;
    if (const cos::Object* prefix = dict.get(names::kP)) {
      VL_TRY(const cos::Object* value, follow(*prefix));
      VL_TRY(range.prefix, read_prefix(*value));
    }
    if (const cos::Object* style = dict.get(names::kS)) {
      VL_TRY(const cos::Object* value, follow(*style));
      const base::ByteVec* name = value->as_name();
      // Only a one-byte name out of these five letters sets the style. Anything else, such as /AD
      // or /X, leaves the default without a warning.
      if (name && name->size() == 1 &&
          std::string_view("ADRar").find(static_cast<char>((*name)[0])) != std::string_view::npos) {
        range.style = static_cast<char>((*name)[0]);
      }
    }
    if (const cos::Object* first = dict.get(names::kSt)) {
      VL_TRY(const cos::Object* value, follow(*first));
      if (const std::optional<std::int64_t> number = value->as_i64()) {
        // The upper bound also makes the cast to 32 bits lossless. A value of 0 in the range with
        // key 4 leaves first at its default and warns about page 5, since keys count from 0 and
        // the message from 1.
        if (*number >= 1 && *number <= kLargestFirst) {
          range.first = static_cast<std::uint32_t>(*number);
        } else {
          warn("the range from page " + std::to_string(start + 1) + " starts at " + std::to_string(*number) +
               ", outside 1 to " + std::to_string(kLargestFirst) + "; it starts at 1");
        }
      }
    }
    return range;
  }

  // The prefix as the file writes it, a text string or a name.
  static base::Result<std::string, std::string> read_prefix(const cos::Object& value) {
    std::string text;
    if (const cos::PdfString* string = value.as_string()) {
      // The raw size is checked before decoding to bound that work. The decoded size needs its own
      // check below, as decoding can change the length.
      if (string->bytes.size() > kMaxRawLabelPrefix) return base::err(std::string("a raw prefix exceeds 2050 bytes"));
      text = string->to_text();
    } else if (const base::ByteVec* name = value.as_name()) {
      if (name->size() > kMaxRawLabelPrefix) return base::err(std::string("a raw prefix exceeds 2050 bytes"));
      text = base::utf8::lossy(*name);
    }
    if (text.size() > cos::kPageLabelCap) return base::err(std::string("a decoded prefix exceeds 1024 UTF-8 bytes"));
    return text;
  }

  const ObjectLookup& lookup_;
  std::uint64_t budget_ = kNumberTreeBudget;
  std::set<cos::ObjectId> visited_;
  PageLabelRead read_;
};

}  // namespace

base::Result<PageLabelRead, std::string> read_page_labels(const cos::Object& tree, const ObjectLookup& lookup) {
  TreeReader reader(lookup);
  VL_CHECK(reader.walk_node(tree, 0));
  PageLabelRead read = reader.take();
  // Stability matters: ranges with equal starts stay in the order the walk met them, which decides
  // below which one is the later.
  std::stable_sort(read.ranges.begin(), read.ranges.end(),
                   [](const PageLabelRange& a, const PageLabelRange& b) { return a.start < b.start; });
  std::vector<PageLabelRange> unique;
  unique.reserve(read.ranges.size());
  for (PageLabelRange& range : read.ranges) {
    // Equal starts are neighbours after the sort, so comparing with the last kept range is enough.
    // Starts 5, 0, 5 sort to 0, 5, 5; the second 5 replaces the first, with a warning that names
    // page 6.
    if (!unique.empty() && unique.back().start == range.start) {
      read.warnings.push_back("a range starts on page " + std::to_string(range.start + 1) +
                              " twice; the later one is used");
      unique.back() = std::move(range);
    } else {
      unique.push_back(std::move(range));
    }
  }
  read.ranges = std::move(unique);
  return read;
}

}  // namespace vl::model
