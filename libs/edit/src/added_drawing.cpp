// The content that draws one added item.
#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "edit/added.hpp"
#include "fonts/script_faces.hpp"
#include "fonts/standard_text.hpp"
#include "names.hpp"

namespace vl::edit::added {
namespace {

namespace cn = cos::names;
namespace en = detail::names;

// Turns one added item into a Drawing: the content operators and the resources they name.
// item_content opens a graphics state with q and the placement matrix, then passes the unfinished
// string to draw_image or draw_text, which must close it with Q. Text with Arabic takes a detour
// through write_arabic_text, which adds font objects to the document; the other paths add none.
// The caller gets the result back and has to put it on the page.
constexpr double kLineStep = 1.2;
// The first baseline sits this share of the size below the box's top.
constexpr double kFirstBaseline = 0.95;

void append_numbers(std::string& out, std::initializer_list<double> values) {
  for (const double v : values) {
    content::append_number(out, v);
    out += ' ';
  }
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
// ASCII.
bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

base::Result<Drawing, Error> draw_image(const cos::Document& document, const ImageItem& item, std::string content) {
  const std::shared_ptr<const cos::Object> object = document.object(item.image.number);
  const cos::Stream* stream = object->as_stream();
  const cos::Object* subtype = stream != nullptr ? stream->dict.get(cn::kSubtype) : nullptr;
  if (subtype == nullptr || !subtype->is_name(cn::kImage)) return base::err(Error::message("not an image"));
  const std::string name = std::string(en::kVLImg) + std::to_string(item.image.number);
  cos::Dictionary xobjects;
  xobjects.set(name, cos::Object(item.image));
  Drawing drawing;
  drawing.resources.set(cn::kXObject, std::move(xobjects));
  const Rect& r = item.rect;
  // The rectangle may come with its corners in any order. Corners (200, 100) and (50, 300) give
  // the origin (50, 100), a width of 150 and a height of 200.
  const double x0 = std::min(r[0], r[2]);
  const double y0 = std::min(r[1], r[3]);
  append_numbers(content, {x0, y0, std::max(r[0], r[2]) - x0, std::max(r[1], r[3]) - y0});
  // Clips to the rectangle without painting it. This has to come before the image matrix, which
  // would otherwise transform the rectangle too; whatever part of the picture the matrix puts
  // outside is cut off.
  content += "re W n ";
  const std::array<double, 6> m = image_matrix(item);
  // An image XObject fills the unit square, so this matrix alone gives the picture its size,
  // position and any turn.
  append_numbers(content, {m[0], m[1], m[2], m[3], m[4], m[5]});
  content += "cm /" + name + " Do\n";
  drawing.content = std::move(content) + "Q\n";
  return drawing;
}

base::Result<Drawing, Error> draw_text(cos::Document& document, const TextItem& item, std::string content,
                                       const cos::Dictionary& page_fonts, bool replacing) {
  const std::string_view base_font = base_font_name(item.family, item.bold, item.italic);
  const std::string name = font_resource_name(item.family, item.bold, item.italic);
  cos::Dictionary font;
  font.set(cn::kType, cos::Object::name(cn::kFont));
  font.set(cn::kSubtype, cos::Object::name(cn::kType1));
  font.set(cn::kBaseFont, cos::Object::name(base_font));
  if (item.family != FontFamily::Courier || !is_ascii(item.text)) {
    font.set(cn::kEncoding, cos::Object::name(cn::kWinAnsiEncoding));
  }
  cos::Dictionary fonts;
  fonts.set(name, std::move(font));
  Drawing drawing;
  // Without the face an item already on the page is still redrawn, its
  // Arabic as "?"; a new one is refused by the layout's missing-face error.
  if (holds_arabic(item.text) && (fonts::builtin_face() != nullptr || !replacing)) {
    // Adds the Type 3 fonts to fonts beside the standard one and writes the whole text object up
    // to its ET, so only the Q is left to add.
    VL_CHECK(write_arabic_text(document, item, name, page_fonts, fonts, content));
    drawing.resources.set(cn::kFont, std::move(fonts));
    drawing.content = std::move(content) + "Q\n";
    return drawing;
  }
  drawing.resources.set(cn::kFont, std::move(fonts));

  const Rect box = text_box(item);
  const double x1 = box[0];
  const double x2 = box[2];
  const double top = box[3];
  content += "BT /" + name + " " + content::format_number(item.size) + " Tf ";
  for (const double c : item.color) {
    content::append_number(content, std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0));
    content += ' ';
  }
  content += "rg\n";
  const std::vector<std::string> lines = line_texts(item);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const double w = standard_width(item.family, line, item.size, item.bold);
    const auto spaces = static_cast<double>(std::count(line.begin(), line.end(), ' '));
    // Justified lines start at the left edge like left-aligned ones; the word spacing below fills
    // them out.
    const double x = item.align == Align::Center ? x1 + (x2 - x1 - w) / 2 : item.align == Align::Right ? x2 - w : x1;
    // With a top of 700 and a size of 10, the first baseline is at 690.5 and the second at 678.5.
    const double y = top - (static_cast<double>(i) * kLineStep + kFirstBaseline) * item.size;
    const bool stretched = item.align == Align::Justify && i + 1 < lines.size() && spaces > 0;
    // A line of 170 points with 3 spaces in a box of 200 gets 10 points a space. An overlong line
    // gets 0, so its spaces never shrink.
    const double ws = stretched ? std::max(x2 - x1 - w, 0.0) / spaces : 0;
    // Tm sets an absolute position, so no line depends on where the one before it ended.
    content += "1 0 0 1 ";
    append_numbers(content, {x, y});
    content += "Tm ";
    // Written for every line, even when 0, because Tw stays in force: the last line of a justified
    // item would otherwise keep the stretch of the line above.
    append_numbers(content, {ws});
    content += "Tw ";
    const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(line));
    content.append(literal.begin(), literal.end());
    content += " Tj\n";
  }
  drawing.content = std::move(content) + "ET\nQ\n";
  return drawing;
}

}  // namespace

// An item that holds no image must hold text, as the text is dereferenced without a test.
// page_fonts and replacing matter to text items only.
base::Result<Drawing, Error> item_content(cos::Document& document, const AddedItem& item,
                                          const std::array<double, 6>& placement, const cos::Dictionary& page_fonts,
                                          bool replacing) {
  std::string content = "q ";
  append_numbers(content, {placement[0], placement[1], placement[2], placement[3], placement[4], placement[5]});
  content += "cm\n";
  if (const ImageItem* image = item.image()) return draw_image(document, *image, std::move(content));
  return draw_text(document, *item.text(), std::move(content), page_fonts, replacing);
}

}  // namespace vl::edit::added
