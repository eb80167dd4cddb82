// Collecting a session's page content for the office writers, checking the
// export limits and handing the pages to the writer of the format.
#include "engine/office_export.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/ascii.hpp"
#include "create/extract.hpp"
#include "detail/failure.hpp"
#include "detail/text_document.hpp"
#include "drawn_images.hpp"
#include "edit/text/paragraphs.hpp"
#include "engine/compare_rules.hpp"
#include "interp/cache.hpp"
#include "interp/settings.hpp"
#include "office/docx.hpp"
#include "office/line_runs.hpp"
#include "office/page.hpp"
#include "office/pptx.hpp"
#include "office/text_formats.hpp"
#include "office/xlsx.hpp"
#include "render/text/char_classes.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::engine::exporting {
namespace {

// A box of the displayed page (y down from its top) in export points, y up.
struct Box {
  double x0, y0, x1, y1;
};

// The displayed page: what `text` reads and what the export lays out.
class DisplayedPage {
 public:
  explicit DisplayedPage(const render::inspect::PageGeometry& geometry) : geometry_(geometry) {}

  double width() const { return geometry_.width; }
  double height() const { return geometry_.height; }

  // A page-space rectangle as displayed, y up.
  Box from_page(double x0, double y0, double x1, double y1) const {
    Box out{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const double x : {x0, x1}) {
      for (const double y : {y0, y1}) {
        const auto [u, v] = geometry_.page_to_pixel(x, y);
        out = {std::min(out.x0, u), std::min(out.y0, height() - v), std::max(out.x1, u),
               std::max(out.y1, height() - v)};
      }
    }
    return out;
  }
  // A displayed rectangle (y down from the top), text's or the
  // interpreter's.
  template <class Rect>
  Box from_display(const Rect& r) const {
    return {r.x0, height() - r.y1, r.x1, height() - r.y0};
  }

 private:
  const render::inspect::PageGeometry& geometry_;
};

// The style of the content's text runs (forms entered) found by where a
// glyph's centre falls: the smallest run box holding it. Runs are filed in
// bands of the page's height, so a glyph looks only at the runs of its band;
// past 4,194,304 filings (runs of huge type by the thousand) the rest are
// not filed and their glyphs go plain.
class RunStyles {
 public:
  RunStyles(std::vector<edit::text::TextLine> runs, const DisplayedPage& page) {
    bands_.resize(static_cast<std::size_t>(std::clamp(page.height() / kBand, 0.0, 4096.0)) + 1);
    std::size_t filed = 0;
    for (edit::text::TextLine& run : runs) {
      const compare::FontStyle style = compare::font_style(run.base_font);
      const Box box = page.from_page(run.box.x0, run.box.y0, run.box.x1, run.box.y1);
      if (!(box.x0 <= box.x1 && box.y0 <= box.y1)) continue;  // not finite
      const std::size_t first = band(box.y0), last = band(box.y1);
      if (filed + (last - first + 1) > kMaxFiled) break;
      filed += last - first + 1;
      for (std::size_t b = first; b <= last; ++b) bands_[b].push_back(styled_.size());
      styled_.push_back({box,
                         run.size,
                         {run.colour.red, run.colour.green, run.colour.blue},
                         style.bold || run.bold,
                         style.italic || run.italic});
    }
  }

  // Sets the glyph's style from the run under its centre, and its height to
  // the run's (its font's ascent to descent, where the text reader takes a
  // nominal em); a glyph of no run (a widget's or another annotation's
  // appearance) is plain black type of its own height.
  void style(office::ReaderGlyph& glyph, double em) const {
    const double x = (glyph.x0 + glyph.x1) / 2, y = (glyph.y0 + glyph.y1) / 2;
    const Styled* best = nullptr;
    for (const std::size_t k : bands_[band(y)]) {
      const Styled& s = styled_[k];
      if (s.box.x0 <= x && x <= s.box.x1 && s.box.y0 <= y && y <= s.box.y1 &&
          (best == nullptr || area(s) < area(*best))) {
        best = &s;
      }
    }
    if (best == nullptr) {
      glyph.size = em;
      return;
    }
    glyph.run = static_cast<std::size_t>(best - styled_.data()) + 1;
    glyph.y0 = best->box.y0;
    glyph.y1 = best->box.y1;
    glyph.size = best->size;
    glyph.colour = best->colour;
    glyph.bold = best->bold;
    glyph.italic = best->italic;
  }

 private:
  static constexpr double kBand = 12;
  static constexpr std::size_t kMaxFiled = std::size_t{1} << 22;
  struct Styled {
    Box box;
    double size;
    office::Colour colour;
    bool bold, italic;
  };
  static double area(const Styled& s) { return (s.box.x1 - s.box.x0) * (s.box.y1 - s.box.y0); }
  std::size_t band(double y) const {
    return static_cast<std::size_t>(std::clamp(std::floor(y / kBand), 0.0, static_cast<double>(bands_.size() - 1)));
  }

  std::vector<Styled> styled_;
  std::vector<std::vector<std::size_t>> bands_;
};

// The page's text as `text` reads it (right-to-left runs in logical order,
// word spaces where it puts them, the appearances of widgets and other
// annotations included), each glyph styled by the content run it falls in;
// right_to_left: whether it reads its columns from the right.
std::vector<office::ReaderGlyph> reader_glyphs(const Document& session, const interp::Document& viewed,
                                               interp::Cache& cache, std::size_t index, const DisplayedPage& page,
                                               bool& right_to_left) {
  std::vector<office::ReaderGlyph> glyphs;
  auto text = detail::capture_failure(
      [&] { return render::text::extract_page_text(viewed, index, interp::Settings{}, cache); });
  if (!text.ok() || !text.value()) return glyphs;
  const render::text::PageText& read = **text;
  right_to_left = render::text::reads_right_to_left(read.glyphs());
  auto runs = edit::text::find_lines_with_forms(session.parsed()->document, index);
  const RunStyles styles(runs.ok() ? std::move(runs).value() : std::vector<edit::text::TextLine>{}, page);
  glyphs.reserve(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const render::text::TextGlyph& g = read.glyphs()[i];
    const Box box = page.from_display(g.bbox);
    office::ReaderGlyph glyph{g.text, box.x0, box.y0, box.x1, box.y1, read.lines()[i], read.space_before()[i]};
    // The glyph box's start edge spans the em.
    styles.style(glyph, std::hypot(g.quad[3].x - g.quad[0].x, g.quad[3].y - g.quad[0].y));
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

office::Page page_content(const Document& session, const interp::Document* viewed, interp::Cache& cache,
                          std::size_t index) {
  office::Page page;
  const DisplayedPage displayed(session.view().pages[index]);
  page.width = displayed.width();
  page.height = displayed.height();
  if (viewed == nullptr) return page;
  page.lines = office::reader_lines(reader_glyphs(session, *viewed, cache, index, displayed, page.right_to_left));
  // One past the limit, so that a page of more is refused.
  const std::vector<detail::DrawnImage> drawn = detail::drawn_images(*viewed, index, cache, kMaxOfficeImages + 1);
  for (const detail::DrawnImage& image : drawn) {
    // The text read from a recognised scan stands for it: both would give
    // the page twice.
    if (image.scan_of_text) continue;
    auto file = create::extract::export_image(session.parsed()->document, image.id.number, image.id.generation);
    if (!file.ok()) continue;  // not an image the writers can hold
    const Box box = displayed.from_display(image.box);
    page.images.push_back({std::move(file->bytes), std::string(file->extension), box.x0, box.y0, box.x1, box.y1});
  }
  return page;
}

// Every page's text lines and placed images as files, in page order, laid
// out as the pages are displayed; none for a session without a parsed
// document; "cancelled" for a stop asked before a page.
base::Result<std::vector<office::Page>, std::string> office_pages(const Document& session,
                                                                  const base::Progress& progress) {
  std::vector<office::Page> pages;
  if (session.parsed() == nullptr) return pages;
  const std::shared_ptr<const interp::Document> viewed = detail::text_document(session);
  interp::Cache cache;
  const std::size_t count = session.view().pages.size();
  for (std::size_t p = 0; p < count; ++p) {
    if (progress.stop_requested()) return base::err(std::string("cancelled"));
    pages.push_back(page_content(session, viewed.get(), cache, p));
    progress.step(p + 1, count, "page " + std::to_string(p + 1) + " of " + std::to_string(count));
  }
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

base::Result<base::ByteVec, std::string> export_office(const Document& session, OfficeFormat format,
                                                       const base::Progress& progress) {
  if (session.view().pages.size() > kMaxOfficePages) {
    return base::err(std::string("Office export supports at most 1000 pages; split this document first"));
  }
  VL_TRY(std::vector<office::Page> pages, office_pages(session, progress));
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
