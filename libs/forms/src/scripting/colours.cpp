// Field colours between scripts and the document: read from /DA and
// /MK /BG as colour arrays, and a script's colour written back as the
// field's look.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "scripting/colours.hpp"

#include "appearance/appearance_detail.hpp"
#include "forms/af/number_format.hpp"
#include "forms/author/props.hpp"
#include "forms/scripting.hpp"

namespace vl::forms::scripting {

namespace {

// Builds the list form of a colour that rgb_of reads back: the space name first, then one text per
// component, so a red becomes "RGB" followed by the texts of 1, 0 and 0.
std::vector<std::string> colour_texts(std::string_view space, const std::vector<double>& components) {
  std::vector<std::string> texts{std::string(space)};
  for (const double c : components) texts.push_back(af::number_text(c));
  return texts;
}

// The number of components alone decides the space, as neither a /BG array nor an operand list
// names one: 1, 3 and 4 have a space, any other count gives "T".
std::string_view space_of(std::size_t components) {
  switch (components) {
    case 1: return "G";
    case 3: return "RGB";
    case 4: return "CMYK";
    default: return "T";
  }
}

// The whole text has to be one number: "" and "0.5x" give none, while "1.7" is pulled down to 1
// and "-0.2" up to 0. from_chars also reads "inf" and "nan", so the finite test comes before the
// clamp, which would let a NaN through.
std::optional<double> component(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return std::clamp(value, 0.0, 1.0);
}

// The colour as RGB; none inside for "T"; none at all when the texts are
// no colour.
std::optional<std::optional<author::Rgb>> rgb_of(const std::vector<std::string>& texts) {
  if (texts.empty()) return std::nullopt;
  const std::string& space = texts.front();
  // A "T" followed by components does not match here; it runs through the loop, fits no space
  // below and ends as no colour.
  if (space == "T" && texts.size() == 1) return std::optional<author::Rgb>();
  std::vector<double> c;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const std::optional<double> v = component(texts[i]);
    if (!v) return std::nullopt;
    c.push_back(*v);
  }
  if (space == "G" && c.size() == 1) return std::optional<author::Rgb>(author::Rgb{c[0], c[0], c[0]});
  if (space == "RGB" && c.size() == 3) return std::optional<author::Rgb>(author::Rgb{c[0], c[1], c[2]});
  if (space == "CMYK" && c.size() == 4) {
    // Black is added to each ink and the sum capped at 1 before it is turned into light. For C
    // 0.2, M 0.5, Y 0, K 0.6 the sums are 0.8, 1 (capped from 1.1) and 0.6, which gives RGB 0.2,
    // 0, 0.4.
    const auto ink = [&](double x) { return 1 - std::min(1.0, x + c[3]); };
    return std::optional<author::Rgb>(author::Rgb{ink(c[0]), ink(c[1]), ink(c[2])});
  }
  return std::nullopt;
}

}  // namespace

// Each complete colour operator overwrites the one found before, so the last one wins, as it does
// when the string is drawn: "0 g 1 0 0 rg" gives the red, not the black.
std::optional<std::vector<std::string>> script_text_colour(const Field& field) {
  const std::vector<std::string_view> tokens = appearance::detail::da_tokens(field.default_appearance);
  std::optional<std::vector<std::string>> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t count = tokens[i] == "g" ? 1 : tokens[i] == "rg" ? 3 : tokens[i] == "k" ? 4 : 0;
    // An operator with too few tokens before it is skipped; without this test i - count would wrap
    // around, both being unsigned.
    if (count == 0 || i < count) continue;
    std::vector<double> components;
    for (std::size_t j = i - count; j < i; ++j) {
      if (const std::optional<double> v = appearance::detail::decimal(tokens[j])) components.push_back(*v);
    }
    // An operand that is no number leaves the list short, and the colour found earlier then
    // stands.
    if (components.size() == count) found = colour_texts(space_of(count), components);
  }
  return found;
}

// The first widget speaks for the whole field. A missing background gives no value at all, not
// "T".
std::optional<std::vector<std::string>> script_fill_colour(const Field& field) {
  if (field.widgets.empty() || field.widgets.front().background.empty()) return std::nullopt;
  const std::vector<double>& background = field.widgets.front().background;
  return colour_texts(space_of(background.size()), background);
}

base::Status<Error> apply_colours(cos::Document& document, const Field& field, const FieldChange& change) {
  author::AppearancePatch patch;
  const auto take = [&](const std::optional<std::vector<std::string>>& texts, author::ColourChange& slot) {
    if (!texts) return;
    const std::optional<std::optional<author::Rgb>> rgb = rgb_of(*texts);
    if (!rgb) {
      document.add_warning("a script gave " + field.name + " a colour that is none; it was not applied");
      return;
    }
    // The slot now counts as changed even when the colour inside is none, which is how "T" asks
    // for the fill to be taken away.
    slot = *rgb;
  };
  take(change.fill_colour, patch.background_colour);
  take(change.text_colour, patch.text_colour);
  // Text drawn in no colour is not a look a field can have: it keeps its own.
  if (patch.text_colour && !*patch.text_colour) patch.text_colour.reset();
  // When both colours were absent, refused or reset, the field is not written and its appearance
  // stays as it is.
  if (patch == author::AppearancePatch{}) return base::ok_status<Error>();
  FieldProps props;
  props.appearance = patch;
  // An error here ends as a warning, so the caller goes on with its remaining changes.
  auto applied = author::apply_field_props(document, field.name, props);
  if (!applied.ok()) {
    document.add_warning("the colours a script gave " + field.name + " were not applied: " + applied.error().fmt());
  }
  return base::ok_status<Error>();
}

}  // namespace vl::forms::scripting
