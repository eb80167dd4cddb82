// Plain text content and XHTML rich text of template elements.
#include "base/utf8.hpp"
#include "readers.hpp"
#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {

namespace {

// False once the text is full: then it ends at the last character that
// began before the limit.
bool append_text(const xml::Node& node, std::string& out) {
  for (const xml::Node& c : node.children) {
    if (c.is_element()) {
      // The false result is passed up through each level, so the whole walk stops as soon as the
      // text is full.
      if (!append_text(c, out)) return false;
      continue;
    }
    out += c.text;
    // The size is in bytes and is checked after appending, so a text of exactly kMaxElementText
    // bytes is kept whole.
    if (out.size() > kMaxElementText) {
      std::size_t cut = kMaxElementText - 1;
      while (cut > 0 && !base::utf8::is_char_boundary(out, cut)) --cut;
      // Keeps the character at the cut whole, so the result can end slightly past the limit but
      // never in the middle of a character. With a limit of 10 and a three-byte character starting
      // at offset 8, the cut moves from 9 back to 8 and 11 bytes remain.
      out.resize(cut + base::utf8::read(out, cut).length);
      return false;
    }
  }
  return true;
}

// An empty optional means that nothing has set the property so far, which differs from an explicit
// false. Nested elements work on copies, so a change never reaches siblings.
struct RichStyle {
  std::optional<double> size;
  std::optional<bool> bold, italic, underline;
};

// The two vectors run in parallel, one entry per paragraph. Add paragraphs through open() only,
// since parse_rich_text uses the same index for both.
struct RichWalk {
  std::vector<model::RichParagraph> paragraphs;
  std::vector<bool> opened_by_break;

  void open(std::optional<model::HAlign> align, bool by_break) {
    paragraphs.push_back({{}, align});
    opened_by_break.push_back(by_break);
  }
  void push_run(model::RichRun run) {
    // Text before the first paragraph or line break needs somewhere to go, and back() on an empty
    // vector is undefined.
    if (paragraphs.empty()) open(std::nullopt, false);
    paragraphs.back().runs.push_back(std::move(run));
  }
};

// The "name: value" declarations of a style attribute, trimmed, in order.
template <typename F>
void for_each_declaration(const std::string* style, F&& f) {
  if (style == nullptr) return;
  std::string_view rest = *style;
  while (true) {
    const std::size_t end = rest.find(';');
    const std::string_view piece = rest.substr(0, end);
    // A piece without a colon is skipped. The split is at the first colon, so a value may contain
    // more of them.
    if (const std::size_t colon = piece.find(':'); colon != std::string_view::npos) {
      f(base::utf8::trim(piece.substr(0, colon)), base::utf8::trim(piece.substr(colon + 1)));
    }
    // Has to come before the prefix is removed: npos + 1 wraps to 0, nothing would be removed and
    // the loop would never end.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

// Starts from the inherited style and overrides only what is declared, the last declaration
// winning: "font-weight: 700; font-weight: normal" ends as not bold.
RichStyle apply_style(const std::string* attribute, RichStyle style) {
  for_each_declaration(attribute, [&](std::string_view name, std::string_view value) {
    if (name == "font-weight") {
      const std::string v(value);
      const auto weight = unsigned_number(&v);
      style.bold = value == "bold" || (weight && *weight >= 600);
    } else if (name == "font-style") {
      style.italic = value == "italic" || value == "oblique";
    } else if (name == "text-decoration") {
      style.underline = value.find("underline") != std::string_view::npos;
    } else if (name == "font-size") {
      const auto size = parse_measurement(value);
      // A size that is unreadable or not positive clears the inherited size instead of keeping it.
      style.size = size && *size > 0 ? size : std::nullopt;
    }
  });
  return style;
}

std::optional<model::HAlign> text_align(const std::string* attribute) {
  std::optional<std::string> found;
  for_each_declaration(attribute, [&](std::string_view name, std::string_view value) {
    // Here the first declaration wins, unlike in apply_style.
    if (name == "text-align" && !found) found = std::string(value);
  });
  return found ? model::parse_halign(&*found) : std::nullopt;
}

const xml::Attribute* embed_attribute(const xml::Node& element) {
  for (const xml::Attribute& a : element.attributes) {
    if (a.name == "embed") return &a;
  }
  return nullptr;
}

void walk_rich_text(const xml::Node& element, const RichStyle& style, int depth, RichWalk& walk) {
  if (depth > kMaxNodeDepth) return;
  for (const xml::Node& c : element.children) {
    if (!c.is_element()) {
      if (!c.text.empty()) walk.push_run({style.size, c.text, std::nullopt, style.bold, style.italic, style.underline});
      continue;
    }
    if (c.name == "p") {
      walk.open(text_align(c.attribute("style")), false);
      walk_rich_text(c, apply_style(c.attribute("style"), style), depth + 1, walk);
      // Text that follows the p must not join it, so a new paragraph is opened; if it stays blank,
      // parse_rich_text drops it.
      walk.open(std::nullopt, false);
    } else if (c.name == "br") {
      walk.open(std::nullopt, true);
    } else if (c.name == "span" || c.name == "b" || c.name == "i" || c.name == "u" || c.name == "a" ||
               c.name == "div" || c.name == "font") {
      RichStyle inner = apply_style(c.attribute("style"), style);
      // Applied after the style attribute, so the tag wins: a b element with "font-weight: normal"
      // is still bold.
      if (c.name == "b") inner.bold = true;
      if (c.name == "i") inner.italic = true;
      if (c.name == "u") inner.underline = true;
      if (const xml::Attribute* embed = embed_attribute(c)) {
        // Drops all leading "#" characters; a value with nothing else gives an empty reference.
        const std::size_t start = embed->value.find_first_not_of('#');
        walk.push_run({inner.size, "", start == std::string::npos ? "" : embed->value.substr(start), inner.bold,
                       inner.italic, inner.underline});
      }
      walk_rich_text(c, inner, depth + 1, walk);
    } else {
      // An element of another kind adds no styling, and its own style attribute is not read, but
      // its text is kept.
      walk_rich_text(c, style, depth + 1, walk);
    }
  }
}

}  // namespace

std::string text_content(const xml::Node& element) {
  std::string out;
  append_text(element, out);
  return out;
}

std::vector<model::RichParagraph> parse_rich_text(const xml::Node& element) {
  RichWalk walk;
  walk_rich_text(element, RichStyle{}, 0, walk);
  std::vector<model::RichParagraph> kept;
  for (std::size_t i = 0; i < walk.paragraphs.size(); ++i) {
    // Blank paragraphs survive only when a br opened them, as they are empty lines the template
    // asked for. In "<p>a</p><p/><br/><p>b</p>" the kept ones are a, the blank from the br, and b.
    // Blank ones at the end are removed afterwards, whatever opened them.
    if (!walk.opened_by_break[i] && walk.paragraphs[i].is_blank()) continue;
    kept.push_back(std::move(walk.paragraphs[i]));
  }
  while (!kept.empty() && kept.back().is_blank()) kept.pop_back();
  return kept;
}

}  // namespace vl::xfa::parse
