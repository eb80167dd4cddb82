// The small rules that fill a widget record: names, date formats, button
// actions recognised from click scripts, border and background.
#include <algorithm>

#include "base/utf8.hpp"
#include "layout/context.hpp"

namespace vl::xfa::layout {

namespace {

// Covers the C0 range, DEL and the C1 range. Tab and newline belong to it, so sanitize_name drops
// them and does not turn them into spaces.
bool is_control(char32_t ch) { return ch <= 0x1F || (ch >= 0x7F && ch <= 0x9F); }

// Lives at namespace scope because widget_appearance binds a reference to it when no edge is
// drawn.
const model::Edge kDefaultEdge{};

}  // namespace

// Periods become underscores because a PDF field name uses the period to separate its levels.
// Trimming runs after the control characters are gone, so blanks next to them go too. "a.b" gives
// "a_b", and a name of blanks gives "field".
std::string sanitize_name(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t ch = base::utf8::next_char(text, at);
    if (is_control(ch)) continue;
    base::utf8::append(out, ch == '.' ? U'_' : ch);
  }
  const std::string_view trimmed = base::utf8::trim(out);
  return trimmed.empty() ? std::string("field") : std::string(trimmed);
}

// "date{DD.MM.YYYY}" is cut to the part between the braces and lower-cased to "dd.mm.yyyy". A
// missing or blank picture, or one with a character outside the allowed set, gives the default; an
// unclosed brace stays in the text and so ends there too.
std::string date_format(const std::optional<std::string>& picture) {
  std::string_view q = picture ? std::string_view(*picture) : std::string_view();
  if (const std::size_t open = q.find('{'); open != std::string_view::npos) {
    if (const std::size_t close = q.find('}', open + 1); close != std::string_view::npos) {
      q = q.substr(open + 1, close - open - 1);
    }
  }
  q = base::utf8::trim(q);
  const bool plain = !q.empty() && std::all_of(q.begin(), q.end(), [](char ch) {
    return std::string_view("YMDEJ-/., :").find(ch) != std::string_view::npos;
  });
  if (!plain) return "yyyy-mm-dd";
  std::string out;
  for (char ch : q) out += ch == 'E' ? 'd' : static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return out;
}

std::optional<ButtonAction> button_action(const std::vector<model::Script>& scripts,
                                          const std::optional<std::string>& submit) {
  const auto click =
      std::find_if(scripts.begin(), scripts.end(), [](const model::Script& s) { return s.activity == "click"; });
  // A blank click script counts as none. The submit target is used only then, so a click script
  // with text outranks it.
  if (click == scripts.end() || base::utf8::trim(click->text).empty()) {
    if (submit) return button_actions::Submit{*submit};
    return std::nullopt;
  }
  const std::string& text = click->text;
  const std::string_view t = base::utf8::trim(text);
  std::string_view u = t;
  while (u.ends_with(';')) u.remove_suffix(1);
  const auto program = [&]() -> std::optional<ButtonAction> { return button_actions::JavaScript{text}; };
  // A script of several statements is kept whole, since a single action would lose the rest.
  // Trailing semicolons are already stripped from u, so "xfa.host.print();" still reaches the
  // tests below.
  if (u.find(';') != std::string_view::npos || u.find('\n') != std::string_view::npos) return program();
  const auto has = [&text](std::string_view s) { return text.find(s) != std::string::npos; };
  if (has("resetData")) return button_actions::ResetForm{};
  if (has("host.print") || has("execMenuItem(\"Print\")")) return button_actions::Print{};
  if (has("SaveAs") || has("execMenuItem(\"Save\")")) return button_actions::SaveAs{};
  if (const std::size_t at = text.find("launchURL("); at != std::string::npos) {
    // The 10 is the length of "launchURL(". The closing quote must be the same character as the
    // opening one, so an apostrophe inside double quotes does not end the address.
    const std::size_t quote = text.find_first_of("\"'", at + 10);
    if (quote == std::string::npos) return std::nullopt;
    const std::size_t end = text.find(text[quote], quote + 1);
    if (end == std::string::npos) return std::nullopt;
    return button_actions::Uri{text.substr(quote + 1, end - quote - 1)};
  }
  return program();
}

Appearance widget_appearance(const model::Border* border, bool white_background) {
  if (border == nullptr) {
    return Appearance{Colour{0, 0, 0}, white_background ? std::optional<Colour>(Colour{1, 1, 1}) : std::nullopt, 0.5,
                      BorderStyle::Solid};
  }
  const std::array<bool, 4> drawn = border->drawn_edges();
  Appearance out;
  // With edges 0, 1 and 3 undrawn, edge 2 alone makes an underline. Any of the other three makes
  // the whole border solid.
  out.style = drawn[0] || drawn[1] || drawn[3] ? BorderStyle::Solid
              : drawn[2]                       ? BorderStyle::Underline
                                               : BorderStyle::None;
  // One colour and one width stand for all four edges, taken from the first drawn one. A border
  // without drawn edges still gets the default edge's width, but no colour.
  const auto first = std::find(drawn.begin(), drawn.end(), true);
  const model::Edge& edge =
      first == drawn.end() ? kDefaultEdge : border->edges[static_cast<std::size_t>(first - drawn.begin())];
  if (out.style != BorderStyle::None) out.border_colour = edge.color;
  out.border_width = std::clamp(edge.thickness, 0.1, 12.0);
  out.background = border->visible_fill();
  return out;
}

}  // namespace vl::xfa::layout
