#include "a11y/content_scan.hpp"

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

class Scanner {
 public:
  Scanner(const cos::Document& document, ContentSummary& summary, std::size_t page)
      : document_(document), summary_(summary), page_(page) {}

  void scan(base::ByteSpan data, const Dict& resources, bool inherited, int depth) {
    const Dict fonts = resource_dict(document_, resources, "Font");
    const Dict xobjects = resource_dict(document_, resources, "XObject");
    const Dict properties = resource_dict(document_, resources, "Properties");
    const vl::content::Content parsed = vl::content::parse(data);
    std::vector<bool> stack;
    std::uint64_t untagged = 0;
    for (const vl::content::OperationView op : parsed.operations) {
      const bool inside = inherited || (!stack.empty() && stack.back());
      const std::string_view keyword = op.keyword();
      if (keyword == "BDC") {
        stack.push_back(inside || opens_tagged(op, properties));
      } else if (keyword == "BMC") {
        const auto tag = op.name(0);
        stack.push_back(inside || (tag && base::as_chars(*tag) == "Artifact"));
      } else if (keyword == "EMC") {
        if (!stack.empty()) stack.pop_back();
      } else if (keyword == "Tj" || keyword == "TJ" || keyword == "'" || keyword == "\"") {
        summary_.has_text = true;
        if (!inside) ++untagged;
      } else if (keyword == "BI") {
        summary_.has_images = true;
        if (!inside) ++untagged;
      } else if (is_painting(keyword)) {
        if (!inside) ++untagged;
      } else if (keyword == "Do") {
        paint_xobject(op, xobjects, resources, inside, depth, untagged);
      } else if (keyword == "Tf") {
        const auto name = op.name(0);
        if (name && fonts) {
          if (const auto id = fonts->get_reference(*name)) summary_.fonts[page_].insert(*id);
        }
      }
    }
    if (untagged > 0) summary_.untagged[page_] += untagged;
  }

 private:
  // Artifact, or properties (inline or named) holding /MCID.
  bool opens_tagged(const vl::content::OperationView op, const Dict& properties) const {
    const auto tag = op.name(0);
    if (tag && base::as_chars(*tag) == "Artifact") return true;
    if (op.operands().size() < 2) return false;
    const cos::Object operand = op.operands()[1].object();
    if (const base::ByteVec* name = operand.as_name()) {
      if (!properties) return false;
      const Dict entry = cos::dictionary(document_, properties, *name);
      return entry && entry->contains_key("MCID");
    }
    const cos::Dictionary* dict = operand.as_dict();
    return operand.kind() == cos::Object::Kind::Dictionary && dict->contains_key("MCID");
  }

  void paint_xobject(const vl::content::OperationView op, const Dict& xobjects, const Dict& resources, bool inside,
                     int depth, std::uint64_t& untagged) {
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
      summary_.has_images = true;
      if (!inside) ++untagged;
      return;
    }
    if (base::as_chars(*subtype) != "Form" || depth >= kMaxFormDepth) return;
    for (const cos::ObjectId& open : chain_) {
      if (open == *id) return;
    }
    chain_.push_back(*id);
    const Dict own = cos::dictionary(document_, Dict(stream, &stream->dict), "Resources");
    const base::ByteVec data = stream->decoded_content().value_or(base::ByteVec{});
    scan(data, own ? own : resources, inside, depth + 1);
    chain_.pop_back();
  }

  const cos::Document& document_;
  ContentSummary& summary_;
  std::size_t page_;
  std::vector<cos::ObjectId> chain_;
};

}  // namespace

ContentSummary summarize(const cos::Document& document, std::span<const model::Page> pages,
                         std::span<const std::size_t> selected) {
  ContentSummary summary;
  for (const std::size_t index : selected) {
    if (index >= pages.size()) continue;
    const cos::Dictionary& page = pages[index].dictionary;
    const Dict resources = cos::dictionary(document, Dict(page), "Resources");
    const base::ByteVec data = detail::page_contents(document, page);
    Scanner(document, summary, index).scan(data, resources, false, 0);
  }
  return summary;
}

}  // namespace vl::a11y::content
