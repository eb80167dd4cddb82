#include "a11y/headings.hpp"

#include <map>
#include <set>
#include <utility>

#include "a11y/limits.hpp"
#include "a11y/structure.hpp"
#include "base/utf8.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "marked_text.hpp"
#include "model/page.hpp"
#include "role_map_index.hpp"

namespace vl::a11y::headings {
namespace {

using Value = cos::Resolved<cos::Object>;
using Dict = cos::Resolved<cos::Dictionary>;

// A piece of marked content: the page it names (if any) and its MCID.
struct ContentRef {
  std::optional<cos::ObjectId> page;
  std::int64_t mcid = 0;
};

// An element of the tag tree: its dictionary, and its object when it was
// reached through a reference.
struct Element {
  Dict dict;
  std::optional<cos::ObjectId> id;
};

// The text, white space runs made single spaces and trimmed, cut to the
// longest title kept.
std::string collapsed(std::string_view text) {
  std::string out;
  std::size_t chars = 0;
  bool space = false;
  for (std::size_t at = 0; at < text.size() && chars < kMaxTitleChars;) {
    const char32_t c = base::utf8::next_char(text, at);
    if (base::utf8::is_white_space(c)) {
      space = !out.empty();
      continue;
    }
    if (space) {
      out += ' ';
      ++chars;
      space = false;
      if (chars == kMaxTitleChars) break;
    }
    base::utf8::append(out, c);
    ++chars;
  }
  return out;
}

class Collector {
 public:
  explicit Collector(const cos::Document& document) : document_(document) {
    pages_ = model::pages(document);
    for (std::size_t i = 0; i < pages_.size(); ++i) page_index_.emplace(pages_[i].id, i);
  }

  std::vector<Heading> run() {
    const Dict root = structure::struct_tree_root(document_);
    if (!root) return {};
    role_map_ = structure::role_map(document_, root);
    roles_.emplace(document_, role_map_);
    if (const cos::Object* kids = root->get("K")) walk(Value(root, kids), std::nullopt, 0, 0);
    return std::move(headings_);
  }

 private:
  // Whether the walk may handle the value: within the limits, and a
  // reference only the first time.
  bool visit(const cos::Object& value, std::size_t depth) {
    ++visits_;
    if (depth > kMaxTagDepth || visits_ > kMaxTagVisits || headings_.size() >= kMaxHeadings) return false;
    if (const auto id = value.as_reference()) return visited_.insert(*id).second;
    return true;
  }

  // A dictionary (a stream's counts) with /S.
  std::optional<Element> element(const Value& value) const {
    Dict dict = cos::dictionary(document_, value);
    if (!dict) {
      const cos::Resolved<cos::Stream> stream = cos::stream(document_, value);
      if (stream) dict = Dict(stream, &stream->dict);
    }
    if (!dict || !dict->contains_key("S")) return std::nullopt;
    return Element{dict, value->as_reference()};
  }

  static std::optional<cos::ObjectId> page_of(const Dict& dict, std::optional<cos::ObjectId> inherited) {
    const auto own = dict->get_reference("Pg");
    return own ? own : inherited;
  }

  // The tag tree from a stored value (a Reference stays one, for the
  // guard): arrays item by item, elements into their kids, headings taken
  // whole with their section level.
  void walk(const Value& stored, std::optional<cos::ObjectId> page, std::uint8_t level, std::size_t depth) {
    if (!visit(*stored, depth)) return;
    const Value value = cos::resolve(document_, stored);
    if (const cos::Object::Array* items = value->as_array()) {
      for (const cos::Object& item : *items) walk(Value(value, &item), page, level, depth + 1);
      return;
    }
    const std::optional<Element> found = element(stored);
    if (!found) return;
    const Dict& dict = found->dict;
    page = page_of(dict, page);
    const cos::Resolved<base::ByteVec> s = cos::name(document_, dict, "S");
    const std::string type = s ? roles_->resolve(base::as_chars(*s)) : "";
    if (type.size() == 2 && type[0] == 'H' && type[1] >= '1' && type[1] <= '6') {
      return add_heading(*found, page, static_cast<std::uint8_t>(type[1] - '0'), depth);
    }
    if (type == "H") return add_heading(*found, page, std::max<std::uint8_t>(level, 1), depth);
    if ((type == "Part" || type == "Sect" || type == "Art") && level < 255) ++level;
    if (const cos::Object* kids = dict->get("K")) walk(Value(dict, kids), page, level, depth + 1);
  }

  void collect_refs(const Value& stored, std::optional<cos::ObjectId> page, std::size_t depth,
                    std::vector<ContentRef>& refs) {
    if (!visit(*stored, depth)) return;
    const Value value = cos::resolve(document_, stored);
    if (value->kind() == cos::Object::Kind::Integer) {
      refs.push_back({page, *value->as_i64()});
      return;
    }
    if (const cos::Object::Array* items = value->as_array()) {
      for (const cos::Object& item : *items) collect_refs(Value(value, &item), page, depth + 1, refs);
      return;
    }
    if (value->kind() == cos::Object::Kind::Dictionary && value->as_dict()->get("Type") != nullptr &&
        value->as_dict()->get("Type")->is_name("MCR")) {
      const Dict dict(value, value->as_dict());
      const cos::Object* mcid = dict->get("MCID");
      if (mcid != nullptr && mcid->kind() == cos::Object::Kind::Integer)
        refs.push_back({page_of(dict, page), *mcid->as_i64()});
      return;
    }
    const std::optional<Element> found = element(stored);
    if (const cos::Object* kids = found ? found->dict->get("K") : nullptr) {
      collect_refs(Value(found->dict, kids), page_of(found->dict, page), depth + 1, refs);
    }
  }

  // A text string entry that is not blank.
  std::optional<std::string> text_entry(const Dict& dict, std::string_view key) const {
    const Value value = cos::resolve(document_, dict, key);
    const cos::PdfString* string = value->as_string();
    if (string == nullptr) return std::nullopt;
    std::string text = string->to_text();
    if (base::utf8::trim(text).empty()) return std::nullopt;
    return text;
  }

  const std::map<std::int64_t, std::string>& page_text(std::uint64_t index) {
    auto found = page_texts_.find(index);
    if (found == page_texts_.end()) {
      found = page_texts_.emplace(index, detail::text_by_mcid(document_, pages_[index].dictionary)).first;
    }
    return found->second;
  }

  std::optional<std::string> marked_text(const std::vector<ContentRef>& refs, std::uint64_t heading_page) {
    std::vector<std::string> parts;
    std::size_t total = 0;
    for (const ContentRef& ref : refs) {
      if (total > kMaxTitleSourceBytes) break;
      std::uint64_t index = heading_page;
      if (ref.page) {
        if (const auto found = page_index_.find(*ref.page); found != page_index_.end()) index = found->second;
      }
      const auto& texts = page_text(index);
      const auto text = texts.find(ref.mcid);
      if (text == texts.end()) continue;
      total += text->second.size() + 1;
      parts.push_back(text->second);
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i == 0 ? "" : " ") + parts[i];
    if (base::utf8::trim(joined).empty()) return std::nullopt;
    return joined;
  }

  void add_heading(const Element& heading, std::optional<cos::ObjectId> page, std::uint8_t level, std::size_t depth) {
    std::vector<ContentRef> refs;
    if (const cos::Object* kids = heading.dict->get("K"))
      collect_refs(Value(heading.dict, kids), page, depth + 1, refs);
    if (!page) {
      for (const ContentRef& ref : refs) {
        if (ref.page) {
          page = ref.page;
          break;
        }
      }
    }
    if (!page) return;
    const auto index = page_index_.find(*page);
    if (index == page_index_.end()) return;
    std::optional<std::string> title = text_entry(heading.dict, "ActualText");
    if (!title) title = marked_text(refs, index->second);
    if (!title) title = text_entry(heading.dict, "Alt");
    if (!title) title = text_entry(heading.dict, "T");
    if (!title) return;
    headings_.push_back({collapsed(*title), index->second, heading.id, level});
  }

  const cos::Document& document_;
  std::vector<model::Page> pages_;
  std::map<cos::ObjectId, std::uint64_t> page_index_;
  Dict role_map_;
  std::optional<detail::RoleMapIndex> roles_;
  std::set<cos::ObjectId> visited_;
  std::uint64_t visits_ = 0;
  std::map<std::uint64_t, std::map<std::int64_t, std::string>> page_texts_;
  std::vector<Heading> headings_;
};

}  // namespace

std::vector<Heading> collect_headings(const cos::Document& document) { return Collector(document).run(); }

}  // namespace vl::a11y::headings
