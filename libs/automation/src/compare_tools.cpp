// doc_compare, doc_compare_report and doc_compare_mark: two open documents,
// the older named by other and the newer by doc, compared by the engine.
#include <utility>

#include "automation/args.hpp"
#include "compare_handlers.hpp"
#include "conventions.hpp"
#include "engine/comparison.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

// Changes listed when the call sets no limit.
constexpr std::int64_t kDefaultChangeLimit = 500;
// The resolution pages are compared at, in dots per inch.
constexpr float kVisualDpi = 72;

// (older, newer): the ids every engine call takes in that order.
ToolRead<std::pair<engine::DocumentId, engine::DocumentId>> compare_pair(const Session& session, const Json& args) {
  // The newer document is resolved first, so a call in which both ids are wrong reports the
  // problem with doc, not with other.
  VL_TRY(const engine::Document* newer, session.doc_arg(args));
  VL_TRY(const std::int64_t other, args::req_int(args, "other"));
  // The argument arrives as a signed number. A negative one is refused before the cast, which
  // could otherwise turn it into the id of some open document.
  if (other < 0 || session.engine().document(static_cast<engine::DocumentId>(other)) == nullptr) {
    return base::err(ToolError::msg("no open document " + std::to_string(other)));
  }
  return std::pair{static_cast<engine::DocumentId>(other), newer->id()};
}

Json rounded(double x0, double y0, double x1, double y1) {
  using conventions::hundredths;
  return Json::array({hundredths(x0), hundredths(y0), hundredths(x1), hundredths(y1)});
}

// Builds one side of a change. rects and rect_pages run in parallel: entry i of rect_pages is the
// page of entry i of rects, since each box is asked for its own page instead of being taken to lie
// on side.page. The engine counts pages from 0 and the reply from 1, so page 0 is written as 1.
Json change_side_json(const vl::compare::ChangeSide& side) {
  Json rects = Json::array();
  Json rect_pages = Json::array();
  for (std::size_t i = 0; i < side.boxes.size(); ++i) {
    const vl::compare::Box& box = side.boxes[i];
    rects.push_back(rounded(box[0], box[1], box[2], box[3]));
    rect_pages.push_back(side.box_page(i) + 1);
  }
  return {
      {"page", side.page + 1}, {"rect_pages", std::move(rect_pages)}, {"rects", std::move(rects)}, {"text", side.text}};
}

Json change_json(const vl::compare::Change& change) {
  std::string kind(vl::compare::kind_name(change.kind));
  // Lower-cases the first letter by its ASCII offset, 'D' becoming 'd'. This holds only while
  // kind_name gives a name that starts with a capital from A to Z; another first character would
  // be shifted to an unrelated one.
  kind[0] = static_cast<char>(kind[0] - 'A' + 'a');
  return {{"kind", std::move(kind)},
          {"new", change_side_json(change.new_side)},
          {"old", change_side_json(change.old_side)}};
}

Json region_json(const engine::VisualDifference& region) {
  return {{"page", region.page + 1}, {"rect", rounded(region.rect.x0, region.rect.y0, region.rect.x1, region.rect.y1)}};
}

}  // namespace

JsonResult doc_compare(Session& session, const Json& args) {
  VL_TRY(const auto pair, compare_pair(session, args));
  auto comparison = engine::compare_documents(session.engine(), pair.first, pair.second);
  if (!comparison.ok()) return base::err(ToolError::from_error(comparison.error()));
  // Read after the comparison has run, so a refused limit fails only once that work is done.
  VL_TRY(const auto limit_arg, args::opt_int(args, "limit"));
  // The limit is raised to at least 1 before the unsigned cast: 0 and -5 both list one change,
  // where -5 cast as it stands would become a huge count. It shortens the list alone; the counts
  // in the reply come from the whole comparison.
  const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(limit_arg.value_or(kDefaultChangeLimit), 1));
  Json changes = Json::array();
  for (std::size_t i = 0; i < comparison->changes.size() && i < limit; ++i) {
    changes.push_back(change_json(comparison->changes[i]));
  }
  VL_TRY(const auto visual_arg, args::opt_bool(args, "visual"));
  Json visual = Json::array();
  // Without visual the array stays empty, and identical then rests on comparison->is_empty()
  // alone.
  if (visual_arg.value_or(false)) {
    auto regions = engine::compare_visual(session.engine(), pair.first, pair.second, kVisualDpi);
    if (!regions.ok()) return base::err(ToolError::from_error(regions.error()));
    for (const engine::VisualDifference& region : *regions) visual.push_back(region_json(region));
  }
  using vl::compare::ChangeKind;
  // Pages that look different are not identical, whatever their words.
  const bool identical = comparison->is_empty() && visual.empty();
  const auto page_numbers = [](const std::vector<std::uint64_t>& pages) {
    Json out = Json::array();
    for (const std::uint64_t page : pages) out.push_back(page + 1);
    return out;
  };
  // changes and visual are moved from here, so anything that reads them, as identical does, has to
  // be worked out above.
  return Json{{"changes", std::move(changes)},
              {"deleted", comparison->count(ChangeKind::Deleted)},
              {"identical", identical},
              {"inserted", comparison->count(ChangeKind::Inserted)},
              {"new_words", comparison->new_words},
              {"old_words", comparison->old_words},
              {"pages_added", page_numbers(comparison->pages.added)},
              {"pages_removed", page_numbers(comparison->pages.removed)},
              {"replaced", comparison->count(ChangeKind::Replaced)},
              {"visual", std::move(visual)}};
}

// The report is built before the path is read, so a refused path fails
// after that work, with nothing written.
JsonResult doc_compare_report(Session& session, const Json& args) {
  VL_TRY(const auto pair, compare_pair(session, args));
  auto report = engine::compare_report_bytes(session.engine(), pair.first, pair.second);
  if (!report.ok()) return base::err(ToolError::from_error(report.error()));
  VL_TRY(const std::string_view path_text, args::req_str(args, "path"));
  VL_TRY(const std::filesystem::path path, new_output_path(session, args, path_text));
  // The first star opens the Result, the second the handle it holds, giving the bytes themselves.
  VL_CHECK(write_output_file(session, path, **report));
  return Json{{"bytes", (*report)->size()}, {"path", path.string()}};
}

// Calls the engine directly and not through session.apply_edit, so nothing from args beyond the
// two ids reaches it.
JsonResult doc_compare_mark(Session& session, const Json& args) {
  VL_TRY(const auto pair, compare_pair(session, args));
  auto added = engine::mark_differences(session.engine(), pair.first, pair.second);
  if (!added.ok()) return base::err(ToolError::from_error(added.error()));
  return Json{{"comments", *added}};
}

}  // namespace vl::automation
