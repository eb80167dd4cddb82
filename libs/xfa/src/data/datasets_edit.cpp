// One write group applied to the datasets packet's text as a few edits at
// the byte ranges the XML reader reports; the rest stays as it was.
#include <algorithm>
#include <map>

#include "base/utf8.hpp"
#include "data/text_edits.hpp"
#include "xfa/limits.hpp"

namespace vl::xfa::data {

namespace {

// These texts are also keys: add_field_warning collects field names under a warning that starts
// with the same message. new_data_content spells out the next two again, so a change of wording
// must be made in both places or the names split over two warnings.
constexpr std::string_view kStructured = "XFA data not written for fields whose data node holds structured content";
constexpr std::string_view kTooDeep =
    "XFA data not written for fields whose data path is too deep or repeats too often";
constexpr std::string_view kDropped = "Characters XML can't hold were left out of the XFA data of";

// Each element's child elements grouped by name, built once per call.
class ChildIndex {
 public:
  // Groups a parent's children on the first request, so many items under one large parent don't
  // rescan it each time. The key is the node's address, so the index must not outlive the parsed
  // document. Returned references stay valid while other parents are added, because map entries
  // don't move.
  const std::vector<const xml::Node*>& named(const xml::Node& parent, const std::string& name) {
    auto [it, fresh] = groups_.try_emplace(&parent);
    if (fresh) {
      for (const xml::Node& c : parent.children) {
        if (c.is_element()) it->second[c.name].push_back(&c);
      }
    }
    // Static because the function returns a reference, which must outlive the call when no child
    // has the name.
    static const std::vector<const xml::Node*> kNone;
    const auto found = it->second.find(name);
    return found == it->second.end() ? kNone : found->second;
  }

 private:
  std::map<const xml::Node*, std::map<std::string, std::vector<const xml::Node*>, std::less<>>> groups_;
};

std::string own_text(const xml::Node& node) {
  std::string out;
  for (const xml::Node& c : node.children) {
    if (!c.is_element()) out += c.text;
  }
  return out;
}

// Gathers text at every depth in document order, where own_text takes only the direct text.
void descendant_text(const xml::Node& node, std::string& out) {
  for (const xml::Node& c : node.children) {
    if (c.is_element()) {
      descendant_text(c, out);
    } else {
      out += c.text;
    }
  }
}

// With namespaced set, an element must also be in the data namespace. update_datasets asks that
// way first and falls back to the bare name, so a datasets element of the right namespace beats an
// earlier one of another.
const xml::Node* find_datasets(const xml::Node& node, bool namespaced) {
  if (node.name == "datasets" && (!namespaced || node.ns == kDataNamespace)) return &node;
  for (const xml::Node& c : node.children) {
    if (!c.is_element()) continue;
    if (const xml::Node* found = find_datasets(c, namespaced)) return found;
  }
  return nullptr;
}

// Must give the same text at each call: update_datasets adds it before reading and later checks
// for it and cuts it off by its length.
std::string wrapper_start() {
  return "<vellarin-wrap xmlns:xfa=\"" + std::string(kDataNamespace) + "\" xmlns:xdp=\"" + std::string(kXdpNamespace) +
         "\">";
}
constexpr std::string_view kWrapperEnd = "</vellarin-wrap>";

// The deletion of a node with the white space before it.
TextEdit deletion(std::string_view text, const xml::Node& node) {
  // Taking the white space in front too keeps a removed node from leaving an empty line behind.
  std::size_t start = node.begin;
  while (start > 0 &&
         (text[start - 1] == ' ' || text[start - 1] == '\t' || text[start - 1] == '\n' || text[start - 1] == '\r')) {
    --start;
  }
  return TextEdit{start, node.end, ""};
}

}  // namespace

// The text must be the very string that data was read from, since edits are built from the nodes'
// byte offsets. Nothing is changed here: each item either adds an edit, joins a tree of new nodes,
// is skipped or leaves a warning.
void apply_items(std::string_view text, const xml::Node& data, const std::vector<WriteItem>& items,
                 std::vector<TextEdit>& edits, WriteOutcome& outcome) {
  ChildIndex index;
  std::size_t budget = kMaxNewNodes;
  std::vector<std::pair<const xml::Node*, NewNode>> trees;  // in the order first used
  for (const WriteItem& item : items) {
    const Escaped escaped = escape_text(item.value);
    const xml::Node* at = &data;
    std::size_t found = 0;
    std::size_t have = 0;
    // Follows the path through existing nodes. Afterwards found is the number of steps matched, at
    // is the deepest node reached, and have is how many siblings already bear the name of the step
    // that failed.
    for (; found < item.path.size(); ++found) {
      const std::vector<const xml::Node*>& same = index.named(*at, item.path[found].name);
      if (item.path[found].index >= same.size()) {
        have = same.size();
        break;
      }
      at = same[item.path[found].index];
    }
    if (found == item.path.size()) {
      // An ensure item with no value asks only that the node exists, so whatever the node holds is
      // left alone.
      if (item.ensure && item.value.empty()) continue;
      if (!at->elements().empty()) {
        std::string inner;
        descendant_text(*at, inner);
        // Structured content is never overwritten. The warning is left out if the text below the
        // node, taken together and trimmed, already equals the value, as nothing is lost then.
        if (base::utf8::trim(inner) != base::utf8::trim(item.value)) add_field_warning(outcome, kStructured, item.name);
        continue;
      }
      // An equal value makes no edit, so a write that changes nothing can end as Unchanged.
      if (own_text(*at) == item.value) continue;
      const auto edit = replace_content(text, *at, escaped.text);
      if (!edit) {
        add_field_warning(outcome, kStructured, item.name);
        continue;
      }
      edits.push_back(*edit);
      if (escaped.dropped) add_field_warning(outcome, kDropped, item.name);
      continue;
    }
    // An empty value clears an existing node, but it creates a missing one only if the item asks
    // for that.
    if (item.value.empty() && !item.ensure) continue;
    Path rest(item.path.begin() + static_cast<std::ptrdiff_t>(found), item.path.end());
    // New nodes are counted from the end of the existing ones. For a[3] with two a elements
    // present the index becomes 1, so ensure_new_path adds two nodes, which end up as a[2] and
    // a[3].
    rest.front().index -= std::min<std::uint64_t>(rest.front().index, have);
    // Items that stop at the same element share one tree, so that common parents are created once.
    auto tree = std::find_if(trees.begin(), trees.end(), [&](const auto& t) { return t.first == at; });
    if (tree == trees.end()) tree = trees.insert(trees.end(), {at, NewNode{}});
    if (NewNode* node = ensure_new_path(tree->second, rest, budget)) {
      node->value = item.value;
      if (escaped.dropped) add_field_warning(outcome, kDropped, item.name);
    } else {
      add_field_warning(outcome, kTooDeep, item.name);
    }
  }
  // One insertion for each element: a tag written as "<a/>" can be opened up only once, and a
  // second edit of it would overlap the first.
  for (const auto& [element, tree] : trees) {
    std::string content;
    serialize_children(tree, content);
    if (const auto edit = insert_content(text, *element, content)) {
      edits.push_back(*edit);
    } else {
      outcome.warnings.emplace_back("Some XFA data nodes could not be added; their field values were not written");
    }
  }
}

// Reads the text, collects edits as byte ranges, then sorts, filters and applies them to a copy.
// Unchanged means there was nothing to do; Failed returns no text, so the caller keeps what it
// had.
UpdateResult update_datasets(std::string_view original, bool whole_xdp, const WriteGroup& group,
                             WriteOutcome& outcome) {
  std::string text(original);
  bool wrapped = false;
  auto doc = xml::read(text, kMaxDataNodes);
  if (!doc.ok()) {
    // A packet that uses the xfa or xdp prefix without declaring it reads
    // inside a wrapper that declares both.
    std::string inner = wrapper_start() + text + std::string(kWrapperEnd);
    auto retry = xml::read(inner, kMaxDataNodes);
    // The wrapped reading is accepted only for a single packet. If it can't be used, the error
    // reported is that of the first reading, which concerns the caller's own text.
    if (whole_xdp || !retry.ok()) {
      outcome.warnings.push_back("The XFA data could not be read (" + doc.error() +
                                 "); the field values were not written to it");
      return {Update::Failed, {}};
    }
    // Text and document must be switched together, because the offsets in the new document count
    // from the start of the wrapper.
    text = std::move(inner);
    doc = std::move(retry);
    wrapped = true;
  }
  const xml::Node& root = doc->root();
  const xml::Node* datasets = find_datasets(root, true);
  if (datasets == nullptr) datasets = find_datasets(root, false);
  const auto* items = std::get_if<std::vector<WriteItem>>(&group);
  std::vector<TextEdit> edits;
  const xml::Node* data = datasets != nullptr ? datasets->child("data") : nullptr;
  if (datasets == nullptr) {
    if (items == nullptr) return {Update::Unchanged, {}};
    if (!whole_xdp) {
      outcome.warnings.emplace_back(
          "The XFA datasets packet holds no datasets element; the field values were not written to it");
      return {Update::Failed, {}};
    }
    const auto edit = insert_content(text, root, wrap_datasets(new_data_content(*items, outcome)));
    if (!edit) {
      outcome.warnings.emplace_back(
          "The XFA packets could not be extended with data; the field values were not written");
      return {Update::Failed, {}};
    }
    edits.push_back(*edit);
  } else if (data == nullptr) {
    if (items == nullptr) return {Update::Unchanged, {}};
    // The new data element takes the prefix of its parent's tag as written: "xfa:datasets" gives
    // "xfa:data", and a tag without a colon gives plain "data". This keeps both in one namespace
    // without a new declaration.
    const std::string_view tag = raw_tag_name(text, *datasets).value_or("");
    const std::size_t colon = tag.find(':');
    const std::string prefix = colon == std::string_view::npos ? "" : std::string(tag.substr(0, colon + 1));
    const auto edit = insert_content(
        text, *datasets, "<" + prefix + "data>" + new_data_content(*items, outcome) + "</" + prefix + "data>");
    if (!edit) {
      outcome.warnings.emplace_back(
          "The XFA datasets could not be extended with data; the field values were not written");
      return {Update::Failed, {}};
    }
    edits.push_back(*edit);
  } else if (items != nullptr) {
    apply_items(text, *data, *items, edits, outcome);
  } else {
    // Reached when the group is not a list of items. std::get throws if it holds anything but
    // RemoveNode, so a further kind of group needs its own branch before this one.
    const xml::Node* at = data;
    for (const PathStep& step : std::get<RemoveNode>(group).path) {
      const std::vector<const xml::Node*> same = at->children_named(step.name);
      at = step.index < same.size() ? same[step.index] : nullptr;
      if (at == nullptr) break;
    }
    // A node that is already gone is no error and ends as Unchanged. The data element itself is
    // never removed, which also covers an empty path.
    if (at != nullptr && at != data) edits.push_back(deletion(text, *at));
  }
  if (edits.empty()) return {Update::Unchanged, {}};
  // By start, then end, so an insertion at 10 comes before a replacement of 10 to 20. The stable
  // sort keeps edits of the same range in item order.
  std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) {
    return std::pair(a.start, a.end) < std::pair(b.start, b.end);
  });
  std::vector<TextEdit> kept;
  for (TextEdit& e : edits) {
    // Edits that only touch, such as 5 to 9 and 9 to 12, both stay. One that begins inside the
    // last kept edit is dropped, with a warning only if its text differs.
    if (!kept.empty() && e.start < kept.back().end) {
      if (e.replacement != kept.back().replacement) {
        add_warning_once(outcome, "XFA data not written for fields bound to the same data node as another field");
      }
      continue;
    }
    kept.push_back(std::move(e));
  }
  // One forward pass: the kept edits are sorted and do not overlap.
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const TextEdit& e : kept) {
    // A bad offset gives up the whole update rather than cutting a UTF-8 character in two; the
    // partly built text is thrown away.
    if (e.end > text.size() || !base::utf8::is_char_boundary(text, e.start) ||
        !base::utf8::is_char_boundary(text, e.end)) {
      outcome.warnings.emplace_back("The XFA data could not be updated; the field values were not written to it");
      return {Update::Failed, {}};
    }
    out.append(text, copied, e.start - copied);
    out += e.replacement;
    copied = e.end;
  }
  out.append(text, copied, std::string::npos);
  if (wrapped) {
    const std::string start = wrapper_start();
    // Both ends are checked before the wrapper is cut off, so that only the packet's own text is
    // returned.
    if (!out.starts_with(start) || !out.ends_with(kWrapperEnd)) return {Update::Failed, {}};
    out = out.substr(start.size(), out.size() - start.size() - kWrapperEnd.size());
  }
  return {Update::Changed, std::move(out)};
}

std::optional<std::string> update_packet_text(std::string_view text, bool whole_xdp,
                                              const std::vector<WriteGroup>& groups, WriteOutcome& outcome) {
  std::optional<std::string> current;
  for (const WriteGroup& g : groups) {
    // Each group reads the result of the one before, because earlier edits shift the byte offsets.
    // A group that fails or changes nothing leaves the text as it stood, and the later groups
    // still run.
    UpdateResult r = update_datasets(current ? std::string_view(*current) : text, whole_xdp, g, outcome);
    if (r.result == Update::Changed) current = std::move(r.text);
  }
  // Stays empty if no group changed the text, which tells the caller that there is nothing to
  // store.
  return current;
}

}  // namespace vl::xfa::data
