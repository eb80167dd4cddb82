/*
 * Builds the pieces that datasets_edit.cpp assembles into new XML text: escaped values, trees of
 * new nodes, edits of one element and warnings. New nodes are first gathered under a NewNode root
 * by ensure_new_path and turned into text in one go by serialize_children. Edits are only
 * described here, as byte ranges in the text the element was read from, so that text must not
 * change until they are applied. Values stay unescaped in the tree and are escaped when written
 * out.
 */
#include "data/text_edits.hpp"

#include "base/utf8.hpp"
#include "xfa/limits.hpp"

namespace vl::xfa::data {

Escaped escape_text(std::string_view value) {
  Escaped out;
  out.text.reserve(value.size());
  for (std::size_t at = 0; at < value.size();) {
    // next_char moves at past the character, so from marks where its bytes begin and the range
    // between them can be copied as is.
    const std::size_t from = at;
    const char32_t c = base::utf8::next_char(value, at);
    switch (c) {
      // A raw carriage return would be read back as a line feed under XML's line end rules; the
      // character reference keeps it.
      case '\r': out.text += "&#xD;"; continue;
      case '"': out.text += "&quot;"; continue;
      case '&': out.text += "&amp;"; continue;
      case '<': out.text += "&lt;"; continue;
      case '>': out.text += "&gt;"; continue;
      default: break;
    }
    const bool control = (c <= 0x1F && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F);
    if (control || c == 0xFFFE || c == 0xFFFF) {
      out.dropped = true;
      continue;
    }
    out.text.append(value.substr(from, at - from));
  }
  return out;
}

std::string sanitize_name(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::string out;
  for (char c : name) {
    const bool kept = letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    // Works on bytes, so "é", two bytes in UTF-8, becomes "__". A leading digit is kept behind an
    // underscore: "1st" gives "_1st".
    out += kept ? c : '_';
  }
  if (out.empty() || !(letter(out[0]) || out[0] == '_')) out.insert(0, "_");
  return out;
}

// The returned pointer is good only until the next call, which may grow a children vector and move
// its nodes. For the same reason the index stores positions rather than pointers.
NewNode* ensure_new_path(NewNode& root, const Path& path, std::size_t& budget) {
  if (path.size() > kMaxNewPathSteps) return nullptr;
  NewNode* at = &root;
  for (const PathStep& step : path) {
    if (step.index > kMaxNewIndex) return nullptr;
    const std::string name = sanitize_name(step.name);
    std::vector<std::size_t>& same = at->index[name];
    if (step.index >= same.size()) {
      // The gap is filled with empty siblings so that the position comes out right: index 2 with
      // one node present needs two more. The budget is compared before it is reduced, as the
      // unsigned count would wrap around.
      const std::size_t needed = step.index - same.size() + 1;
      if (budget < needed) return nullptr;
      budget -= needed;
      for (std::size_t i = 0; i < needed; ++i) {
        same.push_back(at->children.size());
        at->children.push_back(NewNode{name, {}, {}, {}});
      }
    }
    at = &at->children[same[step.index]];
  }
  return at;
}

namespace {

void serialize_node(const NewNode& node, std::string& out) {
  out += "<" + node.name + ">";
  // A value is written only for a node without children, matching node_from_element, which reads
  // values only from leaves.
  if (node.children.empty()) {
    out += escape_text(node.value).text;
  } else {
    serialize_children(node, out);
  }
  out += "</" + node.name + ">";
}

// The text of the element's source range.
std::string_view span_of(std::string_view text, const xml::Node& element) {
  // The element must come from a reading of this same text; substr throws if its start lies past
  // the end.
  return text.substr(element.begin, element.end - element.begin);
}

// An element written as one tag ending "/>": the edit that opens it up
// around content.
std::optional<TextEdit> open_single_tag(std::string_view text, const xml::Node& element, std::size_t tag_end,
                                        std::string_view content) {
  if (tag_end == 0 || text[tag_end - 1] != '/') return std::nullopt;
  const auto name = raw_tag_name(text, element);
  if (!name) return std::nullopt;
  // Replaces from the slash to the end of the tag: for "<a/>" at offset 10 the edit covers 12 to
  // 14, and content x gives "<a>x</a>". Attributes stand before the slash and are kept.
  return TextEdit{tag_end - 1, element.end, ">" + std::string(content) + "</" + std::string(*name) + ">"};
}

}  // namespace

void serialize_children(const NewNode& node, std::string& out) {
  for (const NewNode& c : node.children) serialize_node(c, out);
}

std::optional<std::size_t> start_tag_end(std::string_view text, const xml::Node& element) {
  char quote = 0;
  for (std::size_t i = element.begin; i < element.end && i < text.size(); ++i) {
    const char c = text[i];
    // A ">" is allowed inside an attribute value, so quoted parts are skipped; a quote is closed
    // only by the same kind that opened it.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::nullopt;
}

// Returns the name as written, prefix included, because an end tag has to repeat it exactly:
// "<xfa:data>" gives "xfa:data".
std::optional<std::string_view> raw_tag_name(std::string_view text, const xml::Node& element) {
  const std::string_view span = span_of(text, element);
  const std::size_t end = span.find_first_of(" \t\r\n/>", 1);
  if (span.size() < 2 || end == std::string_view::npos || end == 1) return std::nullopt;
  return span.substr(1, end - 1);
}

namespace {

// The edit that puts content in the element: in place of what it holds
// (replace) or before its end tag.
std::optional<TextEdit> content_edit(std::string_view text, const xml::Node& element, std::string_view content,
                                     bool replace) {
  const auto g = start_tag_end(text, element);
  if (!g) return std::nullopt;
  // If the first tag ends where the element ends, there is no end tag to work with, so the single
  // tag has to be opened up.
  if (*g + 1 == element.end) return open_single_tag(text, element, *g, content);
  // Searching backwards finds the element's own end tag, as those of its children come earlier.
  const std::size_t close = span_of(text, element).rfind("</");
  if (close == std::string_view::npos) return std::nullopt;
  const std::size_t end_tag = element.begin + close;
  // For "<a>old</a>" at offset 0 the first ">" is at 2 and the end tag at 6, so replacing covers 3
  // to 6 and inserting is the empty range at 6.
  return TextEdit{replace ? *g + 1 : end_tag, end_tag, std::string(content)};
}

}  // namespace

std::optional<TextEdit> replace_content(std::string_view text, const xml::Node& element, std::string_view escaped) {
  return content_edit(text, element, escaped, true);
}

std::optional<TextEdit> insert_content(std::string_view text, const xml::Node& element, std::string_view content) {
  return content_edit(text, element, content, false);
}

std::string wrap_datasets(std::string_view content) {
  // Declares the xfa prefix itself, so the result doesn't depend on what the surrounding packets
  // declare.
  return "<xfa:datasets xmlns:xfa=\"" + std::string(kDataNamespace) + "\"><xfa:data>" + std::string(content) +
         "</xfa:data></xfa:datasets>";
}

void add_warning_once(WriteOutcome& outcome, std::string_view message) {
  for (const std::string& w : outcome.warnings) {
    if (w == message) return;
  }
  outcome.warnings.emplace_back(message);
}

void add_field_warning(WriteOutcome& outcome, std::string_view message, std::string_view field) {
  for (std::string& w : outcome.warnings) {
    if (!w.starts_with(message)) continue;
    // Counts names by the separators between them, so a message must not contain ", " itself.
    std::size_t pieces = 1;
    for (std::size_t at = w.find(", "); at != std::string::npos; at = w.find(", ", at + 2)) ++pieces;
    if (pieces < kWarningNames) {
      w += ", " + std::string(field);
    } else if (!w.ends_with("\xE2\x80\xA6")) {
      w += ", \xE2\x80\xA6";
    }
    return;
  }
  // The limit counts all warnings, not just those naming fields, and stops only new ones; names
  // can still join those already listed.
  if (outcome.warnings.size() >= kMaxNamingWarnings) return;
  outcome.warnings.push_back(std::string(message) + ": " + std::string(field));
}

std::string new_data_content(const std::vector<WriteItem>& items, WriteOutcome& outcome) {
  NewNode tree;
  std::size_t budget = kMaxNewNodes;
  for (const WriteItem& item : items) {
    if (NewNode* node = ensure_new_path(tree, item.path, budget)) {
      // Stored unescaped, since serialize_node escapes it; escaping here as well would turn "&"
      // into "&amp;amp;". If two items have the same path, the later value stays.
      node->value = item.value;
    } else {
      add_field_warning(outcome, "XFA data not written for fields whose data path is too deep or repeats too often",
                        item.name);
    }
    if (escape_text(item.value).dropped) {
      add_field_warning(outcome, "Characters XML can't hold were left out of the XFA data of", item.name);
    }
  }
  std::string out;
  serialize_children(tree, out);
  return out;
}

}  // namespace vl::xfa::data
