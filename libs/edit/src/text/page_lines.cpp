// Lines and paragraphs of a page's own content, joined into one operation
// list so that an operation index names one place across all streams.
#include "cos/names.hpp"
#include "dictionary_copy.hpp"
#include "model/page_index.hpp"
#include "page_content.hpp"
#include "walk.hpp"

namespace vl::edit::text {
namespace detail {

cos::Dictionary page_resources(const cos::Document& document, const model::Page& page) {
  return edit::detail::dictionary_copy(document, page.dictionary, cos::names::kResources);
}

cos::Dictionary page_fonts(const cos::Document& document, const cos::Dictionary& resources) {
  return edit::detail::dictionary_copy(document, resources, cos::names::kFont);
}

// Builds the record that both listings and edits start from, so the line and operation indices of
// a listing match those of an edit as long as the content is unchanged.
base::Result<PageContent, Error> read_page(const cos::Document& document, std::size_t page) {
  // Only as far into the page tree as the page asked for.
  model::PageIndex index;
  std::optional<model::Page> found = index.page(document, page);
  if (!found) return base::err(Error::no_such_page(page));
  PageContent out;
  out.page = std::move(*found);
  objects::ContentBudget budget;
  VL_TRY(out.streams,
         objects::read_content_streams(document, out.page.dictionary, objects::MissingStream::Empty, budget));
  std::vector<base::ByteSpan> spans;
  spans.reserve(out.streams.size());
  for (const objects::PageStream& stream : out.streams) spans.emplace_back(stream.bytes);
  out.map = std::make_unique<content::SourceMap>(spans);
  // The parse borrows the map's text, so the map has to be in its final place on the heap first.
  out.parsed = content::parse(out.map->text());
  FontCache fonts(document, page_fonts(document, page_resources(document, out.page)));
  StateStack stack;
  std::optional<PreviousRun> previous;
  out.runs = extract_runs(out.parsed.operations, fonts, stack, nullptr);
  for (const TextRun& run : out.runs) {
    // The stream an operation starts in becomes the line's source, which keeps lines and
    // paragraphs from running across streams.
    add_run(out.lines, previous, run, out.map->stream_of(out.parsed.operations[run.operation].start()));
  }
  // Done only after joining, because a run of blanks may be the space between two words of a line.
  // Line indices count what is left.
  drop_blank_lines(out.lines);
  return out;
}

}  // namespace detail

// The inner function gives VL_TRY something to return from, so that its error still passes through
// nothing_over_bounds: a missing page stays an error, other failures give an empty list.
base::Result<std::vector<TextLine>, Error> find_lines(const cos::Document& document, std::size_t page) {
  return detail::nothing_over_bounds<TextLine>([&]() -> base::Result<std::vector<TextLine>, Error> {
    VL_TRY(detail::PageContent content, detail::read_page(document, page));
    return std::move(content.lines);
  }());
}

base::Result<std::vector<Paragraph>, Error> page_paragraphs(const cos::Document& document, std::size_t page) {
  VL_TRY(const std::vector<TextLine> lines, find_lines(document, page));
  return group_paragraphs(lines);
}

// Each paragraph is paired with its index among all paragraphs of the page. If the first is
// skipped, the list starts at 1, the number edit_paragraph expects.
base::Result<std::vector<std::pair<std::size_t, Paragraph>>, Error> page_text_objects(
    const cos::Document& document, std::size_t page, const std::set<cos::ObjectId>& skipped_streams) {
  using Listed = std::vector<std::pair<std::size_t, Paragraph>>;
  return detail::nothing_over_bounds<std::pair<std::size_t, Paragraph>>([&]() -> base::Result<Listed, Error> {
    VL_TRY(const detail::PageContent content, detail::read_page(document, page));
    std::vector<Paragraph> paragraphs = group_paragraphs(content.lines);
    Listed out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
      const bool skipped = std::any_of(paragraphs[i].lines.begin(), paragraphs[i].lines.end(), [&](std::size_t l) {
        const std::size_t source = content.lines[l].source;
        if (source >= content.streams.size()) return false;
        // An entry that is no reference has no object id, so its text can't be skipped and stays
        // listed.
        const std::optional<cos::ObjectId> id = content.streams[source].entry.as_reference();
        return id && skipped_streams.contains(*id);
      });
      if (!skipped) out.emplace_back(i, std::move(paragraphs[i]));
    }
    return out;
  }());
}

}  // namespace vl::edit::text
