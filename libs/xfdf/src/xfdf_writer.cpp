// XFDF: comments as elements with the attribute rows in a fixed order,
// field values as a tree of field elements.
#include <algorithm>
#include <cmath>
#include <map>

#include "comment_walk.hpp"
#include "cos/names.hpp"
#include "field_tree.hpp"
#include "formats.hpp"
#include "xfdf/export.hpp"

namespace vl::xfdf {

namespace {

namespace names = cos::names;
using detail::dict_text;
using detail::follow;
using detail::format_number;
using detail::number_list;
using detail::xml_escape;

// Leaves the xfdf element open; export_xfdf writes its end tag. The xml:space attribute tells
// readers to keep white space, which matters for comment text.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">\n";

// Writes the value as it stands, so callers must pass text through xml_escape first unless it is
// made of numbers or fixed names.
void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

std::string joined(const std::vector<double>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i != 0) text += ',';
    text += format_number(numbers[i]);
  }
  return text;
}

// Writes x,y pairs split by semicolons: 1, 2, 3, 4 gives "1,2;3,4". An unpaired last number is
// dropped, because the loop needs both i and i + 1 in range.
std::string point_list(const std::vector<double>& numbers) {
  std::string text;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    if (i != 0) text += ';';
    text += format_number(numbers[i]) + "," + format_number(numbers[i + 1]);
  }
  return text;
}

// Follows a reference and yields a value only for a finite number, so infinity and NaN never reach
// the output. A null entry gives nullopt.
std::optional<double> finite_number(const cos::Document& document, const cos::Object* entry) {
  if (entry == nullptr) return std::nullopt;
  const auto value = follow(document, *entry)->as_f64();
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Gives an escaped name, or "None" for anything that is not a name. A reference is not followed.
std::string line_ending(const cos::Object& element) {
  if (const base::ByteVec* name = element.as_name()) return xml_escape(detail::name_utf8(*name));
  return "None";
}

using ReplyNames = std::map<cos::ObjectId, std::string>;

// Appends the attributes inside a start tag that write_annots has already begun and will close.
// The order of the steps is the order in the output, and entries that are missing or of the wrong
// shape leave their attribute out.
void write_attributes(const cos::Document& document, const detail::CommentRef& c, const ReplyNames& replies,
                      std::string& out) {
  const cos::Dictionary& d = *c.dict;
  attribute(out, "page", std::to_string(c.page));
  const std::vector<double> rect = number_list(document, d.get(names::kRect));
  if (rect.size() == 4) {
    // The two corners may be stored in any order, so they are sorted to lowest x, lowest y,
    // highest x, highest y: 100, 50, 20, 10 is written as "20,10,100,50".
    attribute(out, "rect",
              joined({std::min(rect[0], rect[2]), std::min(rect[1], rect[3]), std::max(rect[0], rect[2]),
                      std::max(rect[1], rect[3])}));
  }
  for (const detail::TextAttribute& t : detail::kTextAttributes) {
    if (auto text = dict_text(document, d, t.key)) attribute(out, t.attribute, xml_escape(*text));
  }
  std::int64_t flags = 0;
  // A missing or non-integer /F counts as 0, which writes no flags attribute.
  if (const cos::Object* f = d.get(names::kF)) flags = follow(document, *f)->as_i64().value_or(0);
  std::string flag_names;
  for (const AnnotFlagRow& row : kAnnotFlags) {
    // Bits without a row in kAnnotFlags are not exported.
    if ((flags & row.bit) == 0) continue;
    if (!flag_names.empty()) flag_names += ',';
    flag_names += row.name;
  }
  if (!flag_names.empty()) attribute(out, "flags", flag_names);
  if (auto color = detail::format_color(number_list(document, d.get(names::kC)))) attribute(out, "color", *color);
  if (auto color = detail::format_color(number_list(document, d.get(names::kIC)))) {
    attribute(out, "interior-color", *color);
  }
  if (auto opacity = finite_number(document, d.get(names::kCA))) attribute(out, "opacity", format_number(*opacity));
  if (const cos::Object* bs = d.get(names::kBS)) {
    const auto border = follow(document, *bs);
    if (const cos::Dictionary* bd = border->as_dict()) {
      const cos::Object* w = bd->get(names::kW);
      if (w != nullptr && w->as_f64() && std::isfinite(*w->as_f64()))
        attribute(out, "width", format_number(*w->as_f64()));
    }
  }
  const std::vector<double> quads = number_list(document, d.get(names::kQuadPoints));
  if (!quads.empty()) attribute(out, "coords", joined(quads));
  const std::vector<double> line = number_list(document, d.get(names::kL));
  // /L holds both end points in one array, which is split into start and end.
  if (line.size() == 4) {
    attribute(out, "start", joined({line[0], line[1]}));
    attribute(out, "end", joined({line[2], line[3]}));
  }
  // Resolved once because it is used in two places: an array of two gives head and tail here,
  // while a single name is used only for callouts further down. The value cannot be both, so head
  // is written at most once.
  const auto endings = d.get(names::kLE) ? follow(document, *d.get(names::kLE)) : cos::Resolved<cos::Object>();
  if (endings) {
    if (const cos::Object::Array* le = endings->as_array(); le != nullptr && le->size() == 2) {
      attribute(out, "head", line_ending((*le)[0]));
      attribute(out, "tail", line_ending((*le)[1]));
    }
  }
  const std::vector<double> callout = number_list(document, d.get(names::kCL));
  // Fringe, intent and the single line ending are written only together with a callout of two or
  // three points.
  if (callout.size() == 4 || callout.size() == 6) {
    attribute(out, "callout", joined(callout));
    const std::vector<double> fringe = number_list(document, d.get(names::kRD));
    if (fringe.size() == 4) attribute(out, "fringe", joined(fringe));
    if (const cos::Object* it = d.get(names::kIT)) {
      const auto intent = follow(document, *it);
      if (const base::ByteVec* name = intent->as_name()) attribute(out, "intent", xml_escape(detail::name_utf8(*name)));
    }
    if (endings) {
      if (const base::ByteVec* name = endings->as_name()) attribute(out, "head", xml_escape(detail::name_utf8(*name)));
    }
  }
  if (const cos::Object* irt = d.get(names::kIRT)) {
    if (auto id = irt->as_reference()) {
      // The link is exported by name, so a reply whose target has no /NM text loses its inreplyto
      // attribute.
      if (auto it = replies.find(*id); it != replies.end()) attribute(out, "inreplyto", xml_escape(it->second));
    }
  }
}

// Appends the child elements between the tags written by write_annots. Text is escaped; lists of
// points go through point_list and so hold only numbers and separators.
void write_children(const cos::Document& document, const detail::CommentRef& c, std::string& out) {
  const cos::Dictionary& d = *c.dict;
  if (auto contents = dict_text(document, d, names::kContents))
    out += "<contents>" + xml_escape(*contents) + "</contents>";
  if (auto da = dict_text(document, d, names::kDA))
    out += "<defaultappearance>" + xml_escape(*da) + "</defaultappearance>";
  if (const cos::Object* ink = d.get(names::kInkList)) {
    const auto paths = follow(document, *ink);
    // An empty ink list writes no inklist element at all.
    if (const cos::Object::Array* list = paths->as_array(); list != nullptr && !list->empty()) {
      out += "<inklist>";
      for (const cos::Object& path : *list)
        out += "<gesture>" + point_list(number_list(document, &path)) + "</gesture>";
      out += "</inklist>";
    }
  }
  const std::vector<double> vertices = number_list(document, d.get(names::kVertices));
  // At least one full pair is needed, since point_list would return empty text for a single
  // number.
  if (vertices.size() >= 2) out += "<vertices>" + point_list(vertices) + "</vertices>";
  if (const cos::Object* popup = d.get(names::kPopup)) {
    const auto target = follow(document, *popup);
    if (const cos::Dictionary* pd = target->as_dict()) {
      const std::vector<double> rect = number_list(document, pd->get(names::kRect));
      // The pop-up is written only with a four-number rect, the same condition under which the
      // import creates one.
      if (rect.size() == 4) {
        const cos::Object* open = pd->get(names::kOpen);
        // A missing /Open, or one that is not a direct true, is written as "no".
        const bool is_open = open != nullptr && open->as_bool() == std::optional<bool>(true);
        out += "<popup";
        attribute(out, "page", std::to_string(c.page));
        attribute(out, "rect", joined(rect));
        attribute(out, "open", is_open ? "yes" : "no");
        out += "/>";
      }
    }
  }
}

// Goes over the annotations twice, because a reply can come before its target in page order and
// its name must be known when the reply is written.
void write_annots(const cos::Document& document, std::string& out) {
  const std::vector<model::Page> pages = model::pages(document);
  // Pass 1: the /NM of every annotation listed by reference, for replies.
  ReplyNames replies;
  detail::for_each_annotation(document, pages, [&](std::size_t, const cos::Object& element, const cos::Dictionary& d) {
    const auto id = element.as_reference();
    // Replies point to their target by object id, so an annotation held directly in the list
    // cannot be looked up and is passed over.
    if (!id) return;
    // emplace keeps the first name if the same object is listed more than once.
    if (auto name = dict_text(document, d, names::kNM)) replies.emplace(*id, std::move(*name));
  });
  detail::for_each_comment(document, pages, [&](const detail::CommentRef& c) {
    out += '<';
    out += c.kind.element;
    write_attributes(document, c, replies, out);
    out += '>';
    write_children(document, c, out);
    out += "</";
    out += c.kind.element;
    out += ">\n";
  });
}

}  // namespace

// Joins the parts in a fixed order: head, comments, fields, file reference and end tag. With both
// switches off the result is still a complete document holding just the f element.
std::string export_xfdf(const cos::Document& document, bool include_comments, bool include_fields,
                        std::string_view file_name) {
  std::string out(kHead);
  if (include_comments) {
    out += "<annots>\n";
    write_annots(document, out);
    out += "</annots>\n";
  }
  if (include_fields) {
    out += "<fields>\n";
    // The tree is written straight into out, so it has to come between the two fields tags.
    detail::write_field_tree(detail::exported_fields(document), out);
    out += "</fields>\n";
  }
  // The file name is free text from the caller and is escaped like any other attribute value.
  out += "<f href=\"" + xml_escape(file_name) + "\"/>\n";
  out += "</xfdf>\n";
  return out;
}

}  // namespace vl::xfdf
