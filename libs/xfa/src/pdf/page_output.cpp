// Layout pages written as PDF pages: content streams, font and image
// resources and widgets; the page tree and AcroForm replaced at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "cos/names.hpp"
#include "cos/stream.hpp"
#include "fonts/standard_text.hpp"
#include "forms/widget_state.hpp"
#include "pdf/writer.hpp"

namespace vl::xfa::pdf {

namespace {

void append(base::ByteVec& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

cos::Object reals(std::initializer_list<double> values) {
  cos::Object::Array out;
  for (double v : values) out.push_back(cos::Object::real(v));
  return cos::Object(std::move(out));
}

// The arc as cubic Bézier pieces of at most a quarter turn each, in PDF
// space (y up) on a page h points high; filled and stroked as the arc says.
std::string arc_path(const layout::Arc& a, double h) {
  constexpr double kPi = 3.14159265358979323846;
  const auto n = [](double v) { return format_number(v); };
  const double cy = h - a.cy;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(a.sweep) / 90 - 1e-9)));
  const double step = a.sweep / pieces * kPi / 180;
  // The control points' distance along the tangent, for a unit circle.
  const double k = 4.0 / 3 * std::tan(step / 4);
  double t = a.start * kPi / 180;
  std::string out = "q ";
  if (a.fill) out += format_color(*a.fill) + " rg ";
  if (a.stroke) out += format_color(*a.stroke) + " RG " + n(a.width) + " w " + (a.dashed ? "[2 2] 0 d " : "");
  out += n(a.cx + a.rx * std::cos(t)) + " " + n(cy + a.ry * std::sin(t)) + " m";
  for (int i = 0; i < pieces; ++i) {
    const double u = t + step;
    out +=
        " " + n(a.cx + a.rx * (std::cos(t) - k * std::sin(t))) + " " + n(cy + a.ry * (std::sin(t) + k * std::cos(t)));
    out +=
        " " + n(a.cx + a.rx * (std::cos(u) + k * std::sin(u))) + " " + n(cy + a.ry * (std::sin(u) - k * std::cos(u)));
    out += " " + n(a.cx + a.rx * std::cos(u)) + " " + n(cy + a.ry * std::sin(u)) + " c";
    t = u;
  }
  out += a.fill && a.stroke ? " b" : a.fill ? " h f" : " S";
  return out + " Q\n";
}

cos::ObjectId write_page(Writer& w, const layout::Page& page, cos::ObjectId root) {
  const cos::ObjectId id = w.document.add_object(cos::Object(cos::Dictionary())).value();
  base::ByteVec content;
  std::map<std::string, std::string> fonts;
  cos::Dictionary xobjects;
  cos::Object::Array annots;
  const double h = page.height;
  const auto n = [](double v) { return format_number(v); };
  for (std::size_t i = 0; i < page.items.size(); ++i) {
    const layout::Item& item = page.items[i];
    if (const auto* f = std::get_if<layout::Fill>(&item)) {
      append(content, format_color(f->colour) + " rg " + n(f->rect.x) + " " + n(h - (f->rect.y + f->rect.height)) +
                          " " + n(f->rect.width) + " " + n(f->rect.height) + " re f\n");
    } else if (const auto* l = std::get_if<layout::Line>(&item)) {
      append(content, "q " + format_color(l->colour) + " RG " + n(l->width) + " w " + (l->dashed ? "[2 2] 0 d " : "") +
                          n(l->x1) + " " + n(h - l->y1) + " m " + n(l->x2) + " " + n(h - l->y2) + " l S Q\n");
    } else if (const auto* a = std::get_if<layout::Arc>(&item)) {
      append(content, arc_path(*a, h));
    } else if (const auto* t = std::get_if<layout::TextItem>(&item)) {
      const text::Run& run = t->run;
      const std::string resource(run.font.resource_name());
      fonts.emplace(resource, std::string(run.font.base_font_name()));
      append(content, "BT /" + resource + " " + n(run.font.size) + " Tf " + format_color(run.font.colour) +
                          " rg 1 0 0 1 " + n(run.x) + " " + n(h - run.baseline) + " Tm ");
      const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(run.text));
      content.insert(content.end(), literal.begin(), literal.end());
      append(content, " Tj ET\n");
    } else if (const auto* img = std::get_if<layout::ImageItem>(&item)) {
      const auto object = image_object(w, *img->data, img->label);
      if (!object) continue;
      const std::string name = "Im" + std::to_string(i);
      xobjects.set(name, cos::Object(*object));
      append(content, "q " + n(img->rect.width) + " 0 0 " + n(img->rect.height) + " " + n(img->rect.x) + " " +
                          n(h - (img->rect.y + img->rect.height)) + " cm /" + name + " Do Q\n");
    } else if (const auto* field = std::get_if<layout::FieldItem>(&item)) {
      annots.emplace_back(write_widget(w, *field->widget, page, id));
    }
  }
  cos::Dictionary font_dict;
  for (const auto& [resource, base_font] : fonts) font_dict.set(resource, cos::Object(font_dictionary(base_font)));
  cos::Dictionary resources;
  resources.set("Font", cos::Object(std::move(font_dict)));
  if (!xobjects.is_empty()) resources.set("XObject", cos::Object(std::move(xobjects)));
  const cos::ObjectId contents =
      w.document.add_object(cos::Object(cos::Stream::new_compressed(cos::Dictionary(), content))).value();
  cos::Dictionary dict;
  dict.set("Type", cos::Object::name("Page"));
  dict.set("Parent", cos::Object(root));
  dict.set("MediaBox", reals({0, 0, page.width, page.height}));
  dict.set("Resources", cos::Object(std::move(resources)));
  dict.set("Contents", cos::Object(contents));
  if (!annots.empty()) dict.set("Annots", cos::Object(std::move(annots)));
  w.document.set_object(id.number, id.generation, cos::Object(std::move(dict)));
  return id;
}

// The widgets' normal appearances drawn from their values, as the form
// library draws any field's, so that a checked box or a value shows.
base::Status<Error> draw_appearances(cos::Document& document, const std::vector<cos::ObjectId>& fields) {
  auto drawn = forms::refresh_appearances_of(document, fields);
  if (drawn.ok()) return base::ok_status<Error>();
  if (const cos::Error* pdf = drawn.error().get_if<cos::Error>()) return base::err(Error(*pdf));
  return base::err(Error::message(drawn.error().fmt()));
}

}  // namespace

std::string format_number(double value) {
  if (!std::isfinite(value) || std::fabs(value) < 0.0005) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string out(buffer);
  while (out.ends_with('0')) out.pop_back();
  if (out.ends_with('.')) out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string format_color(const layout::Colour& c) {
  return format_number(c.red) + " " + format_number(c.green) + " " + format_number(c.blue);
}

cos::Dictionary font_dictionary(std::string_view base_font) {
  cos::Dictionary d;
  d.set("Type", cos::Object::name("Font"));
  d.set("Subtype", cos::Object::name("Type1"));
  d.set("BaseFont", cos::Object::name(base_font));
  d.set("Encoding", cos::Object::name("WinAnsiEncoding"));
  return d;
}

std::vector<std::pair<std::string_view, std::string_view>> standard_fonts() {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (text::Family family : {text::Family::Helvetica, text::Family::Courier, text::Family::Times}) {
    for (const auto& [bold, italic] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      out.emplace_back(text::resource_name(family, bold, italic), text::base_font_name(family, bold, italic));
    }
  }
  return out;
}

base::Result<LayoutInfo, Error> write_layout_checked(cos::Document& document, const layout::Layout& layout,
                                                     const AfterPageTree& after_page_tree) {
  VL_TRY(Catalog cat, catalog(document));
  // Everything is written into a copy that replaces the document only
  // when the whole write succeeded: pages, AcroForm and catalog change
  // together or not at all.
  cos::Document work = document;
  const auto [root, catalog_changed] = page_tree_root(work, cat.dict);
  Writer w{work, {}, {}, existing_images(work, root), {}, 0, {}, {}, 0};
  std::vector<cos::ObjectId> pages;
  for (const layout::Page& page : layout.pages) pages.push_back(write_page(w, page, root));
  for (const auto& [name, group] : w.groups) {
    const auto state = w.group_states.find(name);
    VL_CHECK(set_group_kids(work, group.parent, group.kids,
                            state == w.group_states.end() ? std::nullopt : std::optional(state->second)));
  }
  VL_CHECK(replace_page_tree(work, root, pages));
  if (after_page_tree) VL_CHECK(after_page_tree(work));
  cos::Dictionary record;
  record.set("Pages", cos::Object::integer(static_cast<std::int64_t>(pages.size())));
  record.set("Fields", cos::Object::integer(static_cast<std::int64_t>(w.fields_added)));
  cos::Object::Array warnings;
  for (const std::string& text : w.warnings) warnings.push_back(text_string(text));
  record.set("Warnings", cos::Object(std::move(warnings)));
  const bool form_in_catalog = update_acro_form(w, cat.dict, std::move(record));
  if (catalog_changed || form_in_catalog) work.set_object(cat.id.number, cat.id.generation, cos::Object(cat.dict));
  VL_CHECK(draw_appearances(work, w.fields));
  LayoutInfo info{std::move(w.warnings), pages.size(), w.fields_added};
  document = std::move(work);
  return info;
}

base::Result<LayoutInfo, Error> write_layout(cos::Document& document, const layout::Layout& layout) {
  return write_layout_checked(document, layout, {});
}

}  // namespace vl::xfa::pdf
