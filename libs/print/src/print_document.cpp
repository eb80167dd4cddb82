/*
 * Builds a PDF whose pages are the laid-out sheets. The source is cloned, each page that a sheet
 * uses is imported into the clone as a form, and each sheet becomes a new page that places those
 * forms. A new page tree and catalog then replace the old root before saving. pages, sizes and
 * to_display share one index, the one a placement's page refers to. A failing step ends the build
 * with its error.
 */
#include "print/print_document.hpp"

#include <map>
#include <string>

#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "page_form.hpp"
#include "print/layout.hpp"

namespace vl::print {
namespace {

namespace cn = cos::names;

constexpr int kDecimals = 4;

void append_numbers(std::string& out, std::initializer_list<double> numbers) {
  for (const double x : numbers) {
    content::append_number(out, x, kDecimals);
    out += ' ';
  }
}

// Borders and cut marks in black half-point lines.
void append_lines(std::string& out, const Sheet& sheet) {
  if (sheet.borders.empty() && sheet.marks.empty()) return;
  out += "q 0 G 0.5 w\n";
  for (const cos::Rect& r : sheet.borders) {
    // re takes a corner with width and height, while a Rect holds two corners: (10, 20) to (110,
    // 70) is written as 10 20 100 50.
    append_numbers(out, {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    out += "re S\n";
  }
  for (const Segment& s : sheet.marks) {
    append_numbers(out, {s.x0, s.y0});
    out += "m ";
    append_numbers(out, {s.x1, s.y1});
    out += "l S\n";
  }
  out += "Q\n";
}

cos::Object numbers_array(std::initializer_list<double> numbers) {
  cos::Object::Array array;
  for (const double x : numbers) array.push_back(cos::Object::real(x));
  return array;
}

}  // namespace

base::Result<base::ByteVec, Error> build_print_document(const cos::Document& document, const Settings& settings) {
  const std::vector<model::Page> pages = model::pages(document);
  std::vector<Size> sizes;
  std::vector<content::Matrix> to_display;
  sizes.reserve(pages.size());
  to_display.reserve(pages.size());
  for (const model::Page& page : pages) {
    const auto [w, h] = model::display_size(page.dictionary, document);
    sizes.push_back({w, h});
    // A matrix without an inverse becomes the identity, so to_display still gets one entry per
    // page and the indices stay aligned.
    to_display.push_back(model::page_matrix(page.dictionary, document).invert().value_or(content::Matrix::identity()));
  }
  VL_TRY(const std::vector<Sheet> sheets, layout_sheets(sizes, settings));

  cos::Document out = document.clone();
  // An empty object reserves the page tree's id, which the sheets need for /Parent before the list
  // of kids is complete. The real node takes its place after the loop.
  VL_TRY(const cos::ObjectId tree, out.add_object(cos::Object()));
  std::map<std::uint64_t, cos::ObjectId> forms;
  cos::Object::Array kids;
  kids.reserve(sheets.size());
  for (const Sheet& sheet : sheets) {
    std::string content;
    cos::Dictionary xobjects;
    for (std::size_t i = 0; i < sheet.placements.size(); ++i) {
      const Placement& p = sheet.placements[i];
      // A page placed several times, on one sheet or on many, is imported once and then drawn
      // through the same form id.
      auto cached = forms.find(p.page);
      if (cached == forms.end()) {
        VL_TRY(const cos::ObjectId form, detail::import_page(out, pages[p.page], p.page, settings.content));
        cached = forms.emplace(p.page, form).first;
      }
      // Names count placements within one sheet. Each sheet has its own resources, so P0 can stand
      // for different pages on different sheets.
      const std::string name = "P" + std::to_string(i);
      xobjects.set(name, cos::Object(cached->second));
      const content::Matrix& m = p.matrix;
      const content::Matrix& d = to_display[p.page];
      // Later cm operators act first on a point, so the page goes through d, then m. The clip is
      // written between the two and is therefore measured in the coordinates that m maps from, not
      // in the page's own. W n sets the clip without painting the rectangle.
      content += "q ";
      append_numbers(content, {m.a, m.b, m.c, m.d, m.e, m.f});
      content += "cm ";
      append_numbers(content, {p.clip.x0, p.clip.y0, p.clip.x1 - p.clip.x0, p.clip.y1 - p.clip.y0});
      content += "re W n ";
      append_numbers(content, {d.a, d.b, d.c, d.d, d.e, d.f});
      content += "cm /" + name + " Do Q\n";
    }
    append_lines(content, sheet);
    VL_TRY(const cos::ObjectId stream,
           out.add_object(cos::Object(cos::Stream::new_compressed({}, base::as_bytes(content)))));
    cos::Dictionary resources;
    resources.set(cn::kXObject, cos::Object(std::move(xobjects)));
    cos::Dictionary page;
    page.set(cn::kType, cos::Object::name(cn::kPage));
    page.set(cn::kParent, cos::Object(tree));
    page.set(cn::kMediaBox, numbers_array({0, 0, sheet.width, sheet.height}));
    page.set(cn::kResources, cos::Object(std::move(resources)));
    page.set(cn::kContents, cos::Object(stream));
    VL_TRY(const cos::ObjectId id, out.add_object(cos::Object(std::move(page))));
    kids.push_back(cos::Object(id));
  }
  cos::Dictionary node;
  node.set(cn::kType, cos::Object::name(cn::kPages));
  // /Count is the number of leaf pages, which equals the number of kids because the tree has a
  // single level.
  node.set(cn::kCount, cos::Object::integer(static_cast<std::int64_t>(sheets.size())));
  node.set(cn::kKids, cos::Object(std::move(kids)));
  out.set_object(tree.number, tree.generation, cos::Object(std::move(node)));

  cos::Dictionary catalog;
  catalog.set(cn::kType, cos::Object::name(cn::kCatalog));
  catalog.set(cn::kPages, cos::Object(tree));
  VL_TRY(const cos::ObjectId root, out.add_object(cos::Object(std::move(catalog))));
  // From here on the source's catalog and page tree are no longer the document's root; the sheets
  // are its only pages.
  out.trailer_mut().set(cn::kRoot, cos::Object(root));
  out.trailer_mut().remove(cn::kInfo);
  // Either sign of encryption, the trailer entry or a security handler, is enough to have the
  // security removed, and that must happen before the save.
  if (out.trailer().contains_key(cn::kEncrypt) || out.security_handler()) VL_CHECK(out.remove_security());
  VL_TRY(cos::SavedFile saved, out.save(cos::SaveOptions::defaults()));
  return std::move(saved.bytes);
}

}  // namespace vl::print
