/*
 * Scans the content of selected pages and reports how much is painted outside tagged or artifact
 * sequences, which fonts are selected, and whether there is text or an image. Each page gets its
 * own Scanner, whose scan and paint_xobject call each other to follow forms into forms. Every scan
 * returns an Effect, which is merged into that of the stream painting the form. The chain of forms
 * being scanned stops cycles, and finished results are kept for reuse within the page.
 */
#include "a11y/content_scan.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "a11y/limits.hpp"
#include "content/content.hpp"
#include "cos/resolve.hpp"
#include "page_content.hpp"

namespace vl::a11y::content {
namespace {

using Dict = cos::Resolved<cos::Dictionary>;

// /Font, /XObject or /Properties of a resource dictionary.
Dict resource_dict(const cos::Document& document, const Dict& resources, std::string_view key) {
  if (!resources) return {};
  return cos::dictionary(document, resources, key);
}

bool is_painting(std::string_view op) {
  static constexpr std::string_view kPainting[] = {"B", "B*", "b", "b*", "F", "f", "f*", "S", "s", "sh"};
  for (std::string_view p : kPainting) {
    if (op == p) return true;
  }
  return false;
}

// Compares before adding, so the sum cannot wrap around to a small count: at 2 below the maximum,
// adding 5 gives the maximum.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// What scanning one content stream, with the forms it paints, adds to its
// page's summary.
struct Effect {
  std::uint64_t untagged = 0;
  std::set<cos::ObjectId> fonts;
  bool has_text = false;
  bool has_images = false;
  // The forms painted inside, and whether one of them was on the chain
  // and so not scanned.
  std::set<cos::ObjectId> forms;
  bool chain_cut = false;

  // Merging takes over forms and chain_cut too, so a form knows of everything painted at any level
  // below it.
  void add(const Effect& other) {
    untagged = saturating_add(untagged, other.untagged);
    fonts.insert(other.fonts.begin(), other.fonts.end());
    has_text = has_text || other.has_text;
    has_images = has_images || other.has_images;
    forms.insert(other.forms.begin(), other.forms.end());
    chain_cut = chain_cut || other.chain_cut;
  }
};

// A form painted again with the same resources, inherited state and depth
// adds what it added the first time, unless a form it paints is now on the
// chain: kept once, a page whose forms paint each other many times over
// costs one scan per form, not one per painting.
struct FormKey {
  // All four fields can change the result: resources decide what names mean, inherited decides
  // whether painting counts as untagged, and depth decides how many further levels are scanned.
  // Resources are compared by address, not content, so that address must not be freed and used
  // again while the key exists.
  cos::ObjectId form;
  const cos::Dictionary* resources;
  bool inherited;
  int depth;
  auto operator<=>(const FormKey&) const = default;
};

struct KnownForm {
  Effect effect;
  // Keeps the resources of the key alive.
  Dict resources;
};

class Scanner {
 public:
  explicit Scanner(const cos::Document& document) : document_(document) {}

  Effect scan(base::ByteSpan data, const Dict& resources, bool inherited, int depth) {
    Effect effect;
    const Dict fonts = resource_dict(document_, resources, "Font");
    const Dict xobjects = resource_dict(document_, resources, "XObject");
    const Dict properties = resource_dict(document_, resources, "Properties");
    const vl::content::Content parsed = vl::content::parse(data);
    // One flag per open sequence, local to this stream, so an EMC inside a form cannot close a
    // sequence of the page. What surrounds the form arrives through inherited instead.
    std::vector<bool> stack;
    for (const vl::content::OperationView op : parsed.operations) {
      const bool inside = inherited || (!stack.empty() && stack.back());
      const std::string_view keyword = op.keyword();
      if (keyword == "BDC") {
        // The flag already includes the enclosing state. In a tagged BDC, a nested plain BMC
        // pushes true as well, so looking at the top of the stack is enough.
        stack.push_back(inside || opens_tagged(op, properties));
      } else if (keyword == "BMC") {
        const auto tag = op.name(0);
        stack.push_back(inside || (tag && base::as_chars(*tag) == "Artifact"));
      } else if (keyword == "EMC") {
        if (!stack.empty()) stack.pop_back();
      } else if (keyword == "Tj" || keyword == "TJ" || keyword == "'" || keyword == "\"") {
        // Set for tagged text too; only the untagged count depends on inside. One showing operator
        // counts as one, however long its string is.
        effect.has_text = true;
        if (!inside) effect.untagged = saturating_add(effect.untagged, 1);
      } else if (keyword == "BI") {
        effect.has_images = true;
        if (!inside) effect.untagged = saturating_add(effect.untagged, 1);
      } else if (is_painting(keyword)) {
        if (!inside) effect.untagged = saturating_add(effect.untagged, 1);
      } else if (keyword == "Do") {
        paint_xobject(op, xobjects, resources, inside, depth, effect);
      } else if (keyword == "Tf") {
        const auto name = op.name(0);
        if (name && fonts) {
          // Fonts are identified by their object, so the same font under two names is listed once,
          // and one written inline in the resources is not listed.
          if (const auto id = fonts->get_reference(*name)) effect.fonts.insert(*id);
        }
      }
    }
    return effect;
  }

 private:
  // Artifact, or properties (inline or named) holding /MCID.
  bool opens_tagged(const vl::content::OperationView op, const Dict& properties) const {
    const auto tag = op.name(0);
    if (tag && base::as_chars(*tag) == "Artifact") return true;
    if (op.operands().size() < 2) return false;
    const cos::Object operand = op.operands()[1].object();
    // A named operand is looked up in /Properties, and without that dictionary or entry the
    // sequence does not count as tagged.
    if (const base::ByteVec* name = operand.as_name()) {
      if (!properties) return false;
      const Dict entry = cos::dictionary(document_, properties, *name);
      return entry && entry->contains_key("MCID");
    }
    const cos::Dictionary* dict = operand.as_dict();
    return operand.kind() == cos::Object::Kind::Dictionary && dict->contains_key("MCID");
  }

  void paint_xobject(const vl::content::OperationView op, const Dict& xobjects, const Dict& resources, bool inside,
                     int depth, Effect& effect) {
    const auto name = op.name(0);
    if (!name || !xobjects) return;
    const auto id = xobjects->get_reference(*name);
    if (!id) return;
    const cos::Object reference(*id);
    const cos::Resolved<cos::Stream> stream = cos::stream(document_, cos::Resolved<cos::Object>(reference));
    if (!stream) return;
    const base::ByteVec* subtype = stream->dict.get_name("Subtype");
    if (subtype == nullptr) return;
    if (base::as_chars(*subtype) == "Image") {
      effect.has_images = true;
      if (!inside) effect.untagged = saturating_add(effect.untagged, 1);
      return;
    }
    if (base::as_chars(*subtype) != "Form" || depth >= kMaxFormDepth) return;
    // Recorded before the chain test, so that a form which was cut off still shows in forms for
    // the reuse check below.
    effect.forms.insert(*id);
    if (on_chain(*id)) {
      effect.chain_cut = true;
      return;
    }
    const Dict own = cos::dictionary(document_, Dict(stream, &stream->dict), "Resources");
    // A form without /Resources of its own uses those of the stream that paints it. The same form
    // can then mean different things in two places, which is why the key includes the resources.
    const Dict& form_resources = own ? own : resources;
    const FormKey key{*id, form_resources.get(), inside, depth};
    if (const auto known = known_.find(key); known != known_.end()) {
      const std::set<cos::ObjectId>& inner = known->second.effect.forms;
      // Suppose B was kept after painting C, and C now paints B. A fresh scan would stop at C, so
      // the kept result would add too much; B is scanned again instead.
      if (std::none_of(inner.begin(), inner.end(), [&](const cos::ObjectId& f) { return on_chain(f); })) {
        return effect.add(known->second.effect);
      }
    }
    // Scans cut by the chain are not kept; forms that paint each other in
    // cycles stop once a page has scanned this many.
    if (scans_ == kMaxFormScans) return;
    ++scans_;
    // The push and pop must enclose the nested scan exactly, since the chain is what on_chain
    // takes as the forms now being scanned.
    chain_.push_back(*id);
    // Content that cannot be decoded is scanned as empty and adds nothing.
    const base::ByteVec data = stream->decoded_content().value_or(base::ByteVec{});
    const Effect form = scan(data, form_resources, inside, depth + 1);
    chain_.pop_back();
    // A cut result depends on which forms were on the chain at the time, so it would be wrong
    // elsewhere. The flag passes upward through add, so the forms around it are not kept either.
    if (!form.chain_cut) known_.insert_or_assign(key, KnownForm{form, form_resources});
    effect.add(form);
  }

  bool on_chain(const cos::ObjectId& id) const { return std::find(chain_.begin(), chain_.end(), id) != chain_.end(); }

  const cos::Document& document_;
  std::vector<cos::ObjectId> chain_;
  std::map<FormKey, KnownForm> known_;
  std::size_t scans_ = 0;
};

}  // namespace

ContentSummary summarize(const cos::Document& document, std::span<const model::Page> pages,
                         std::span<const std::size_t> selected) {
  ContentSummary summary;
  for (const std::size_t index : selected) {
    // An index beyond the page list is skipped without an error.
    if (index >= pages.size()) continue;
    const cos::Dictionary& page = pages[index].dictionary;
    const Dict resources = cos::dictionary(document, Dict(page), "Resources");
    const base::ByteVec data = detail::page_contents(document, page);
    // A new Scanner per page means that the scan limit and the kept results start afresh for each
    // one. The page itself is at depth 0 with nothing inherited.
    const Effect effect = Scanner(document).scan(data, resources, false, 0);
    // Entries are made only for pages that have something to report, so a page without untagged
    // content or fonts does not appear.
    if (effect.untagged > 0) {
      std::uint64_t& count = summary.untagged[index];
      count = saturating_add(count, effect.untagged);
    }
    if (!effect.fonts.empty()) summary.fonts[index].insert(effect.fonts.begin(), effect.fonts.end());
    summary.has_text = summary.has_text || effect.has_text;
    summary.has_images = summary.has_images || effect.has_images;
  }
  return summary;
}

}  // namespace vl::a11y::content
