// The normal appearance of text, combo and list widgets: frame, then the
// value (or the list rows) in the field's font inside a clip, marked /Tx.
#include <algorithm>
#include <cmath>

#include "appearance_detail.hpp"
#include "base/utf8.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/af/number_format.hpp"

namespace vl::forms::appearance {

namespace names = cos::names;
using detail::FontKind;

namespace {

constexpr std::uint32_t kFlagPassword = 0x2000;
constexpr double kLineHeight = 1.15;
// Automatic sizes of multi-line text run from 12 down in steps of 0.5 and
// stop above 4: at most 16 trials.
constexpr double kAutoSizeStart = 12;
constexpr double kAutoSizeFloor = 4;

std::string n(double x) { return content::format_number(x); }

std::size_t char_count(std::string_view text) { return base::utf8::decode(text).size(); }

// Tm sets an absolute position, so no line depends on the one before it. The font and size come
// from the Tf that text_appearance writes ahead of the lines; text must be encoded for that same
// font.
void show_line(std::string& out, const FontKind& kind, double x, double y, std::string_view text) {
  out += "1 0 0 1 " + n(x) + " " + n(y) + " Tm ";
  out += base::as_chars(fonts::pdf_string_literal(detail::encode_text(kind, text)));
  out += " Tj\n";
}

// Quadding 1 centres, 2 aligns right and other values align left. With w = 100, pad = 3, avail =
// 94 and a text 40 wide, x is 30, 57 or 3. Centred or right-aligned text wider than avail starts
// left of the pad and is cut by the clip.
double quadded_x(std::string_view text, const FontKind& kind, double size, std::int64_t quadding, double pad,
                 double avail, double w) {
  const double tw = detail::text_width(kind, text, size);
  if (quadding == 1) return pad + (avail - tw) / 2;
  if (quadding == 2) return w - pad - tw;
  return pad;
}

// Paragraphs split at every CR and LF, words at every space; a word too
// wide for a line of its own is broken between characters.
std::vector<std::string> wrap_lines(std::string_view text, double size, double max_width, const FontKind& kind) {
  // The result has at least one line: an empty text gives one empty line, and an empty paragraph
  // keeps its place as a blank one.
  std::vector<std::string> lines;
  const auto fits = [&](const std::string& s) { return detail::text_width(kind, s, size) <= max_width; };
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of("\r\n", start);
    const std::string_view paragraph = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    std::string line;
    std::size_t w0 = 0;
    while (true) {
      const std::size_t w1 = paragraph.find(' ', w0);
      const std::string word(paragraph.substr(w0, w1 == std::string_view::npos ? paragraph.npos : w1 - w0));
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (fits(candidate)) {
        line = candidate;
      } else {
        if (!line.empty()) lines.push_back(std::exchange(line, std::string()));
        std::size_t at = 0;
        // Whatever remains of the word stays in line, so the next word can still join it. A word
        // that fits a line of its own passes through here unbroken.
        while (at < word.size()) {
          const std::size_t len = base::utf8::read(word, at).length;
          const std::string ch = word.substr(at, len);
          // The test for an empty line lets a single character wider than max_width stand alone
          // instead of pushing empty lines before it.
          if (!line.empty() && !fits(line + ch)) lines.push_back(std::exchange(line, std::string()));
          line += ch;
          at += len;
        }
      }
      if (w1 == std::string_view::npos) break;
      w0 = w1 + 1;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// The first option with this export value supplies the text; a value that matches none, such as
// one typed into an editable combo, is shown as it is.
std::string choice_display(const Field& field, const std::string& value) {
  for (const FieldOption& option : field.options) {
    if (option.export_value == value) return option.display;
  }
  return value;
}

// A combo shows all its values joined by commas, other fields the first value passed through the
// format script. Password masking comes last and writes one star for each character, not each
// byte.
std::string shown_text(const Field& field, const std::vector<std::string>& values) {
  std::string text;
  if (field.kind == FieldKind::Combo) {
    for (std::size_t i = 0; i < values.size(); ++i) text += (i == 0 ? "" : ", ") + choice_display(field, values[i]);
  } else if (!values.empty()) {
    text = af::format_value(field.scripts.format, values[0]);
  }
  if (field.has_flag(kFlagPassword)) text = std::string(char_count(text), '*');
  return text;
}

// The button at the right end of a drop-down list: a grey box (left x,
// bottom y, side wide, height high) with a black triangle pointing down.
std::string drop_button(double x, double y, double side, double height) {
  const double cx = x + side / 2;
  const double cy = y + height / 2;
  // With side 16, a is 4: the triangle is 8 wide and 4 high around the centre. The q and Q around
  // it keep its colours from reaching later content.
  const double a = side / 4;
  return "q 0.83 g " + n(x) + " " + n(y) + " " + n(side) + " " + n(height) + " re f 0 g " + n(cx - a) + " " +
         n(cy + a / 2) + " m " + n(cx + a) + " " + n(cy + a / 2) + " l " + n(cx) + " " + n(cy - a / 2) + " l f Q\n";
}

// Measures in the form's upright coordinates. m is the inset of the border, pad the distance from
// the box edge to the text, and avail the width left between the pads. When a drop-down button is
// drawn, w excludes it.
struct Layout {
  FontKind kind;
  double w = 1;
  double h = 1;
  double m = 0;
  double pad = 2;
  double avail = 1;
  std::int64_t quadding = 0;
};

// List rows from /TI down, the chosen ones highlighted across the box.
double draw_list(const cos::Document& document, const cos::Dictionary& widget, const Field& field,
                 const std::vector<std::string>& values, const Layout& l, double size, std::string& frame,
                 std::string& text) {
  // Lists are not fitted to the box: an automatic size is simply 12.
  if (size == 0) size = 12;
  const cos::Resolved<cos::Dictionary> owned(widget);
  // A negative /TI starts at the first row, and one past the end is capped at the number of
  // options, so no rows are drawn.
  const std::int64_t top = std::max<std::int64_t>(cos::integer(document, owned, names::kTI).value_or(0), 0);
  double y = l.h - l.pad;
  const double v = kLineHeight * size;
  for (std::size_t i =
           static_cast<std::size_t>(std::min<std::int64_t>(top, static_cast<std::int64_t>(field.options.size())));
       i < field.options.size(); ++i) {
    // Stops at the first row that would cross the bottom. With h = 40, pad = 3 and size 12, rows
    // are 13.8 high, y runs 37, 23.2, 9.4, and two rows are drawn.
    if (y - v < 0) break;
    const FieldOption& option = field.options[i];
    if (std::find(values.begin(), values.end(), option.export_value) != values.end()) {
      // The highlight goes into frame rather than text: frame is written before BT, where paths
      // may be painted, and so lies beneath the row's text.
      frame += "0.6 0.75 0.86 rg\n" + n(l.m) + " " + n(y - v) + " " + n(l.w - 2 * l.m) + " " + n(v) + " re f\n";
    }
    show_line(text, l.kind, l.pad, y - v + 0.25 * size, option.display);
    y -= v;
  }
  return size;
}

double draw_multiline(const std::string& value, const Layout& l, double size, std::string& text) {
  if (size == 0) {
    size = kAutoSizeStart;
    // Wrapping depends on the size, so the lines are counted anew for each trial. With 34 units of
    // height and three lines, 10 needs 34.5 and fails, while 9.5 needs 32.775 and is taken. If no
    // trial fits, the floor size is used and the clip cuts the rest.
    while (size > kAutoSizeFloor) {
      const std::size_t count = wrap_lines(value, size, l.avail, l.kind).size();
      if (static_cast<double>(count) * size * kLineHeight <= l.h - 2 * l.pad) break;
      size -= 0.5;
    }
  }
  double y = l.h - l.pad - 0.85 * size;
  for (const std::string& line : wrap_lines(value, size, l.avail, l.kind)) {
    // A line is dropped once its baseline lies more than one size below the box; one that is
    // partly visible is still written and clipped.
    if (y < -size) break;
    show_line(text, l.kind, quadded_x(line, l.kind, size, l.quadding, l.pad, l.avail, l.w), y, line);
    y -= kLineHeight * size;
  }
  return size;
}

double draw_single_line(const std::string& value, const Layout& l, double size, std::optional<std::uint64_t> comb,
                        std::string& text) {
  if (size == 0) {
    // The height sets the size first: h = 16 with pad 3 gives 10 / 1.15, about 8.7. Text that is
    // too wide then shrinks in proportion, so 12 at width 120 with 94 available becomes 9.4. Comb
    // text skips this, as its cells set the spacing.
    size = std::clamp((l.h - 2 * l.pad) / kLineHeight, kAutoSizeFloor, kAutoSizeStart);
    const double width = detail::text_width(l.kind, value, size);
    if (!comb && width > l.avail) size = std::max(size * l.avail / width, kAutoSizeFloor);
  }
  // Centres a band 0.925 of the size high and puts the baseline 0.207 above its bottom: h = 20 and
  // size 12 give about 6.93.
  const double y = (l.h - 0.925 * size) / 2 + 0.207 * size;
  if (comb) {
    // Cells hold characters, not bytes: a multi-byte character fills one.
    const double cell = l.w / static_cast<double>(*comb);
    std::size_t at = 0;
    // Characters beyond the number of cells are not drawn. The caller passes a nonzero comb, which
    // the division above relies on.
    for (std::uint64_t i = 0; i < *comb && at < value.size(); ++i) {
      const std::size_t len = base::utf8::read(value, at).length;
      const std::string ch = value.substr(at, len);
      at += len;
      const double cw = detail::text_width(l.kind, ch, size);
      show_line(text, l.kind, cell * static_cast<double>(i) + (cell - cw) * 0.5, y, ch);
    }
  } else {
    show_line(text, l.kind, quadded_x(value, l.kind, size, l.quadding, l.pad, l.avail, l.w), y, value);
  }
  return size;
}

}  // namespace

// Layout has to run before the content is put together, because the size it settles on belongs in
// the Tf operator that precedes the lines. The result is a stream that the caller has yet to add
// to the document.
cos::Stream text_appearance(const cos::Document& document, const Field& field, const Widget& widget,
                            const std::vector<std::string>& values) {
  const cos::Dictionary dict = detail::widget_dict(document, widget.id);
  const cos::Resolved<cos::Dictionary> owned(dict);
  const AppearanceBox box = detail::widget_box(document, dict, widget.rect);

  const cos::Resolved<cos::Object> own_da = cos::resolve(document, owned, names::kDA);
  // The widget's own /DA wins over the field's default appearance.
  const DefaultAppearance da =
      parse_da(own_da->as_string() != nullptr ? own_da->as_string()->to_text() : field.default_appearance);
  // The name and the entry change together: Tf uses the name, and the stream's /Resources must
  // hold the entry under it.
  std::string font_name = "Helv";
  cos::Object font_entry = detail::standard_font_dict(names::kHelvetica);
  Layout l;
  if (std::optional<detail::ResourceFont> font = detail::dr_font(document, da.font)) {
    font_name = da.font;
    font_entry = std::move(font->entry);
    l.kind = font->kind;
  }
  auto [frame, inset] = border_and_background(document, dict, box.width, box.height);
  l.w = box.width;
  l.h = box.height;
  l.m = inset;
  l.pad = inset + 2;
  // A drop-down of a laid-out XFA form (its widget knows its SOM path)
  // shows the button XFA viewers draw; the value keeps clear of it.
  if (field.kind == FieldKind::Combo && dict.contains_key(names::kVLSom)) {
    // The button is square unless that would take more than half the inner width. With w = 100, h
    // = 20 and inset 1, side is 18 and 82 remains for the value. A side of 2 or less draws no
    // button.
    const double side = std::min(l.h - 2 * inset, (l.w - 2 * inset) / 2);
    if (side > 2) {
      frame += drop_button(l.w - inset - side, inset, side, l.h - 2 * inset);
      l.w -= side;
    }
  }
  // Computed after the button has taken its share, and kept at 1 or more so that wrapping and
  // shrinking have a positive width.
  l.avail = std::max(l.w - 2 * l.pad, 1.0);
  l.quadding = cos::integer(document, owned, names::kQ).value_or(field.quadding);

  std::string lines;
  double size = da.size;
  if (field.kind == FieldKind::List) {
    size = draw_list(document, dict, field, values, l, size, frame, lines);
  } else {
    const std::string value = shown_text(field, values);
    // A missing or zero maximum length rules comb out, as there would be no cells to divide the
    // width into.
    const bool comb = field.has_flag(kFlagComb) && !field.has_flag(kFlagMultiline) && !field.has_flag(kFlagPassword) &&
                      field.max_length && *field.max_length != 0;
    if (field.kind == FieldKind::Text && field.has_flag(kFlagMultiline)) {
      size = draw_multiline(value, l, size, lines);
    } else {
      size = draw_single_line(value, l, size, comb ? field.max_length : std::nullopt, lines);
    }
  }

  std::string content = frame;
  // The clip is the box inside the border, without the button. It is set within q and Q, so it
  // ends with the text, and frame, written earlier, is not cut by it.
  content += "/Tx BMC\nq\n" + n(l.m) + " " + n(l.m) + " " + n(l.w - 2 * l.m) + " " + n(l.h - 2 * l.m) +
             " re W n\nBT\n/" + font_name + " " + n(size) + " Tf\n" + da.colour + "\n";
  content += lines;
  content += "ET\nQ\nEMC\n";

  cos::Dictionary stream_dict = cos::Dictionary::from_iter(
      {{names::kType, cos::Object::name(names::kXObject)}, {names::kSubtype, cos::Object::name(names::kForm)}});
  write_box(stream_dict, box);
  cos::Dictionary fonts_dict;
  fonts_dict.set(font_name, std::move(font_entry));
  stream_dict.set(names::kResources,
                  cos::Object(cos::Dictionary::from_iter({{names::kFont, cos::Object(std::move(fonts_dict))}})));
  return cos::Stream::new_compressed(std::move(stream_dict), base::as_bytes(content));
}

}  // namespace vl::forms::appearance
