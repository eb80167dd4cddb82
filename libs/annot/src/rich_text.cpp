// The rich text (RC) and default style (DS) of text boxes, rebuilt from
// their plain Contents and default appearance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "annot/appearance.hpp"
#include "annot/format_number.hpp"
#include "annot/refresh.hpp"
#include "base/markup.hpp"
#include "cos/names.hpp"
#include "cos/object.hpp"
#include "cos/pdf_string.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// The namespaces and version the PDF format prescribes for rich text.
constexpr std::string_view kBodyStart =
    "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
    "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:spec=\"2.0.2\" style=\"";

// Components outside 0 to 1 are clamped first. For (1, 0.5, 0) the middle value is 127.5, which
// rounds to 128, so the result is "#FF8000".
std::string hex_colour(const Rgb& color) {
  const auto byte = [](double c) {
    return static_cast<int>(std::clamp(std::round(std::clamp(c, 0.0, 1.0) * 255), 0.0, 255.0));
  };
  // Room for "#", six digits and the closing zero; the clamping above keeps each component to two
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
  return text;
}

// Only an Integer Q counts. A missing Q, another type or another number reads as left, the PDF
// default.
std::string_view alignment(const cos::Dictionary& annotation) {
  const cos::Object* q = annotation.get(names::kQ);
  const std::optional<std::int64_t> value =
      q != nullptr && q->kind() == cos::Object::Kind::Integer ? q->as_i64() : std::nullopt;
  if (value == 1) return "center";
  if (value == 2) return "right";
  return "left";
}

// One paragraph per line; carriage returns before the line feeds dropped.
std::string paragraphs(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  // The loop ends after the last piece, not when the text runs out, so empty text still gives one
  // empty paragraph. "a\r\nb" gives "a" and "b", and "a\n" gives "a" and an empty one.
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    out += "<p dir=\"ltr\">";
    // The text goes into XML, where a bare "<" or "&" would break the markup.
    base::append_markup_escaped(out, piece);
    out += "</p>";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

// Reads Contents, the default appearance and Q, then overwrites DS and RC. It has to run after
// those entries are changed, or the rich text keeps the old wording and look. Contents that is
// missing or not a string counts as empty text.
void write_rich_text(cos::Dictionary& annotation) {
  const cos::Object* contents = annotation.get(names::kContents);
  const cos::PdfString* string = contents != nullptr ? contents->as_string() : nullptr;
  const std::string text = string != nullptr ? string->to_text() : std::string();
  const appearance::DefaultAppearance da = appearance::parse_default_appearance(annotation);
  const std::string colour = hex_colour(da.color);
  const std::string_view align = alignment(annotation);
  const std::string size = format_number(da.size);

  // Size, alignment and colour are worked out once and used in both strings, so RC and DS agree.
  const std::string style = "font-size:" + size + "pt;text-align:" + std::string(align) + ";color:" + colour +
                            ";font-weight:normal;font-style:normal;font-family:Helvetica;font-stretch:normal";
  // kBodyStart stops inside the open style attribute, so the style has to follow directly, and the
  // quote and bracket after it close the body tag.
  const std::string rich = std::string(kBodyStart) + style + "\">" + paragraphs(text) + "</body>";
  const std::string default_style =
      "font: Helvetica " + size + "pt; text-align:" + std::string(align) + "; color:" + colour;
  annotation.set(names::kDS, cos::Object(cos::PdfString::from_text(default_style)));
  annotation.set(names::kRC, cos::Object(cos::PdfString::from_text(rich)));
}

}  // namespace vl::annot
