// Reading redaction marks and their look.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "annot/kind.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "redact/marks.hpp"

namespace vl::redact {
namespace {

namespace cn = cos::names;

std::optional<double> parse_number(std::string_view token) {
  double value = 0;
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data() + (!token.empty() && token[0] == '+' ? 1 : 0), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; };
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !space(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::vector<cos::Rect> quad_areas(const cos::Document& document, const cos::Dictionary& annotation) {
  std::vector<cos::Rect> areas;
  const cos::Resolved<cos::Object::Array> quads =
      cos::array(document, cos::Resolved<cos::Dictionary>(annotation), cn::kQuadPoints);
  if (!quads) return areas;
  std::vector<double> numbers;
  for (const cos::Object& item : *quads) {
    if (item.kind() == cos::Object::Kind::Integer || item.kind() == cos::Object::Kind::Real) {
      numbers.push_back(*item.as_f64());
    }
  }
  for (std::size_t i = 0; i + 8 <= numbers.size(); i += 8) {
    const double xs[] = {numbers[i], numbers[i + 2], numbers[i + 4], numbers[i + 6]};
    const double ys[] = {numbers[i + 1], numbers[i + 3], numbers[i + 5], numbers[i + 7]};
    const cos::Rect area{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                         *std::max_element(ys, ys + 4)};
    if (std::isfinite(area.x0) && std::isfinite(area.y0) && std::isfinite(area.x1) && std::isfinite(area.y1)) {
      areas.push_back(area);
    }
  }
  return areas;
}

}  // namespace

std::optional<cos::Rect> annotation_rect(const cos::Document& document, const cos::Object* value) {
  if (value == nullptr) return std::nullopt;
  const cos::Resolved<cos::Object::Array> array = cos::array(document, cos::Resolved<cos::Object>(*value));
  if (!array) return std::nullopt;
  std::vector<double> numbers;
  for (const cos::Object& item : *array) {
    if (const std::optional<double> n = cos::number(document, cos::Resolved<cos::Object>(array, &item))) {
      numbers.push_back(*n);
    }
  }
  if (numbers.size() != 4) return std::nullopt;
  if (!std::all_of(numbers.begin(), numbers.end(), [](double n) { return std::isfinite(n); })) return std::nullopt;
  return cos::Rect::from_numbers(numbers);
}

std::optional<content::Rgb> read_fill_color(const cos::Document& document, const cos::Dictionary& dict,
                                            std::string_view key) {
  const cos::Resolved<cos::Object::Array> array = cos::array(document, cos::Resolved<cos::Dictionary>(dict), key);
  if (!array) return std::nullopt;
  std::vector<double> v;
  for (const cos::Object& item : *array) {
    if (item.kind() == cos::Object::Kind::Integer || item.kind() == cos::Object::Kind::Real)
      v.push_back(*item.as_f64());
  }
  if (v.size() == 1) return content::Rgb{v[0], v[0], v[0]};
  if (v.size() == 3) return content::Rgb{v[0], v[1], v[2]};
  if (v.size() == 4) return content::Rgb{(1 - v[0]) * (1 - v[3]), (1 - v[1]) * (1 - v[3]), (1 - v[2]) * (1 - v[3])};
  return std::nullopt;
}

annot::RedactStyle read_overlay_style(const cos::Document& document, const cos::Dictionary& annotation) {
  annot::RedactStyle style;
  const cos::Resolved<cos::Object> da = cos::resolve(document, cos::Resolved<cos::Dictionary>(annotation), cn::kDA);
  if (const cos::PdfString* text = da->as_string()) {
    const std::string utf8 = base::utf8::lossy(text->bytes);
    const std::vector<std::string_view> t = tokens(utf8);
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == "rg" && i >= 3) {
        const auto r = parse_number(t[i - 3]);
        const auto g = parse_number(t[i - 2]);
        const auto b = parse_number(t[i - 1]);
        if (r && g && b) style.text_color = {*r, *g, *b};
      } else if (t[i] == "g" && i >= 1) {
        if (const auto v = parse_number(t[i - 1])) style.text_color = {*v, *v, *v};
      } else if (t[i] == "Tf" && i >= 2) {
        std::string_view font = t[i - 2];
        while (!font.empty() && font.front() == '/') font.remove_prefix(1);
        if (font == "TiRo" || font == "Times-Roman" || font == "TimesRoman") {
          style.font = annot::StandardFont::Times;
        } else if (font == "Cour" || font == "Courier") {
          style.font = annot::StandardFont::Courier;
        } else {
          style.font = annot::StandardFont::Helvetica;
        }
        style.font_size = std::max(parse_number(t[i - 1]).value_or(0), 0.0);
      }
    }
  }
  const cos::Object* q = annotation.get(cn::kQ);
  const std::optional<std::int64_t> align = q != nullptr ? q->as_i64() : std::nullopt;
  style.align = static_cast<std::uint8_t>(std::clamp<std::int64_t>(align.value_or(1), 0, 2));
  const cos::Object* repeat = annotation.get(cn::kRepeatContents);
  style.repeat = repeat != nullptr && repeat->as_bool() == std::optional<bool>(true);
  return style;
}

std::vector<cos::Object> page_annots(const cos::Document& document, const cos::Dictionary& page) {
  const cos::Resolved<cos::Object::Array> annots =
      cos::array(document, cos::Resolved<cos::Dictionary>(page), cn::kAnnots);
  return annots ? *annots : std::vector<cos::Object>();
}

std::vector<RedactionMark> collect_marks(const cos::Document& document) {
  std::vector<RedactionMark> marks;
  const std::vector<model::Page> pages = model::pages(document);
  for (std::size_t index = 0; index < pages.size(); ++index) {
    for (const cos::Object& entry : page_annots(document, pages[index].dictionary)) {
      const std::optional<cos::ObjectId> id = entry.as_reference();
      if (!id) continue;
      const cos::Document::ObjectPtr object = document.object(id->number);
      const cos::Dictionary* dict = object->as_dict();
      if (dict == nullptr || object->as_stream() != nullptr) continue;
      const base::ByteVec* subtype = dict->get_name(cn::kSubtype);
      if (subtype == nullptr || base::as_chars(*subtype) != cn::kRedact) continue;
      RedactionMark mark;
      mark.areas = quad_areas(document, *dict);
      if (mark.areas.empty()) {
        if (const std::optional<cos::Rect> rect = annotation_rect(document, dict->get(cn::kRect))) {
          mark.areas.push_back(*rect);
        }
      }
      if (mark.areas.empty()) continue;
      const cos::Resolved<cos::Object> text = cos::resolve(
          document, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(object), dict), cn::kOverlayText);
      if (const cos::PdfString* s = text->as_string()) mark.overlay_text = s->to_text();
      if (const cos::Object* terms = dict->get(annot::kRedactTermsKey); terms != nullptr && terms->as_array()) {
        for (const cos::Object& term : *terms->as_array()) {
          if (const cos::PdfString* s = term.as_string()) mark.terms.push_back(s->to_text());
        }
      }
      mark.fill = read_fill_color(document, *dict, cn::kIC);
      mark.style = read_overlay_style(document, *dict);
      mark.page = index;
      mark.id = *id;
      marks.push_back(std::move(mark));
    }
  }
  return marks;
}

}  // namespace vl::redact
