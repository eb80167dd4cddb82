// Collecting a session's page content for the office writers, checking the
// export limits and handing the pages to the writer of the format.
#include "engine/office_export.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "engine/compare_rules.hpp"
#include "office/docx.hpp"
#include "office/line_runs.hpp"
#include "office/page.hpp"
#include "office/pptx.hpp"
#include "office/text_formats.hpp"
#include "office/xlsx.hpp"

namespace vl::engine::exporting {
namespace {

office::Page page_content(const Document& session, std::size_t index) {
  office::Page page;
  const render::inspect::PageGeometry& geometry = session.view().pages[index];
  page.width = geometry.page_box.x1 - geometry.page_box.x0;
  page.height = geometry.page_box.y1 - geometry.page_box.y0;
  const double left = geometry.page_box.x0, bottom = geometry.page_box.y0;
  for (const edit::text::TextLine& run : session.page_text_runs(index)) {
    const compare::FontStyle style = compare::font_style(run.base_font);
    page.lines.push_back({run.text,
                          run.box.x0 - left,
                          run.box.y0 - bottom,
                          run.box.x1 - left,
                          run.box.y1 - bottom,
                          run.size,
                          {run.colour.red, run.colour.green, run.colour.blue},
                          style.bold || run.bold,
                          style.italic || run.italic});
  }
  page.lines = office::in_reading_order(office::join_line_runs(std::move(page.lines)));
  const std::vector<edit::images::ImageObject> images = session.page_images(index);
  for (std::size_t k = 0; k < images.size(); ++k) {
    if (!images[k].id) continue;  // an inline image has no object to export
    auto file = session.export_image(index, k);
    if (!file.ok()) continue;
    const auto& r = images[k].rect;
    page.images.push_back(
        {std::move(file->bytes), file->extension, r[0] - left, r[1] - bottom, r[2] - left, r[3] - bottom});
  }
  return page;
}

// Every page's text lines (page space) and placed images as files, in page
// order; none for a session without a parsed document.
std::vector<office::Page> office_pages(const Document& session) {
  std::vector<office::Page> pages;
  if (session.parsed() == nullptr) return pages;
  for (std::size_t p = 0; p < session.view().pages.size(); ++p) pages.push_back(page_content(session, p));
  return pages;
}

}  // namespace

std::optional<OfficeFormat> office_format(std::string_view extension) {
  const std::string lower = base::ascii_lower(extension);
  if (lower == "docx") return OfficeFormat::Docx;
  if (lower == "html" || lower == "htm") return OfficeFormat::Html;
  if (lower == "rtf") return OfficeFormat::Rtf;
  if (lower == "xlsx") return OfficeFormat::Xlsx;
  if (lower == "pptx") return OfficeFormat::Pptx;
  return std::nullopt;
}

std::string_view office_format_name(OfficeFormat format) {
  switch (format) {
    case OfficeFormat::Html: return "html";
    case OfficeFormat::Rtf: return "rtf";
    case OfficeFormat::Xlsx: return "xlsx";
    case OfficeFormat::Pptx: return "pptx";
    case OfficeFormat::Docx: break;
  }
  return "docx";
}

std::string office_title(const Document& session) {
  if (std::optional<std::string> title = session.info_entry("Title"); title && !title->empty()) return *title;
  std::string_view name = session.name();
  if (name.ends_with(".pdf")) name.remove_suffix(4);
  return std::string(name);
}

base::Result<base::ByteVec, std::string> export_office(const Document& session, OfficeFormat format) {
  if (session.view().pages.size() > kMaxOfficePages) {
    return base::err(std::string("Office export supports at most 1000 pages; split this document first"));
  }
  std::vector<office::Page> pages = office_pages(session);
  std::size_t images = 0;
  std::uint64_t image_bytes = 0;
  for (const office::Page& page : pages) {
    images += page.images.size();
    for (const office::PageImage& image : page.images) {
      image_bytes = std::min<std::uint64_t>(image_bytes + image.data.size(), kMaxOfficeImageBytes + 1);
    }
  }
  if (images > kMaxOfficeImages || image_bytes > kMaxOfficeImageBytes) {
    return base::err(std::string("Office export exceeds the image size limit; split this document first"));
  }
  if (format == OfficeFormat::Xlsx) {
    for (const office::Page& page : pages) {
      for (const office::TextLine& line : page.lines) {
        if (compare::too_long_for_cell(line.text)) {
          return base::err(
              std::string("A text block exceeds Excel's 32767-character cell limit; use text or Word export"));
        }
      }
    }
  }
  // The flowing formats write paragraphs; the sheet and the slides keep
  // the page's lines where they stand.
  if (format == OfficeFormat::Docx || format == OfficeFormat::Rtf || format == OfficeFormat::Html) {
    for (office::Page& page : pages) page.lines = office::join_paragraph_lines(std::move(page.lines));
  }
  const auto text = [](std::string s) { return base::ByteVec(s.begin(), s.end()); };
  switch (format) {
    case OfficeFormat::Html: return text(office::to_html(pages, office_title(session)));
    case OfficeFormat::Rtf: return text(office::to_rtf(pages));
    case OfficeFormat::Xlsx: return office::to_xlsx(pages);
    case OfficeFormat::Pptx: return office::to_pptx(pages);
    case OfficeFormat::Docx: break;
  }
  return office::to_docx(pages, office_title(session));
}

}  // namespace vl::engine::exporting
