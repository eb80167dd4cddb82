// comment_list and the tools that change one existing comment (reply,
// status, checkmark, lock, edit, delete) or hide them all. Each change is
// one engine edit, one undo step; every argument is read before it is
// applied, so a refusal changes nothing.
#include <algorithm>
#include <array>
#include <cmath>

#include "annot/geometry.hpp"
#include "annot/review_state.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "comments.hpp"
#include "conventions.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

constexpr const char* kDefaultAuthor = "Vellarin";

ToolRead<std::string> author_arg(const Json& args) {
  VL_TRY(const std::optional<std::string_view> author, args::opt_str(args, "author"));
  return std::string(author.value_or(kDefaultAuthor));
}

ToolRead<annot::ReviewState> review_state(std::string_view text) {
  for (const annot::ReviewState state :
       {annot::ReviewState::None, annot::ReviewState::Accepted, annot::ReviewState::Rejected,
        annot::ReviewState::Cancelled, annot::ReviewState::Completed}) {
    if (base::equals_ignoring_ascii_case(text, annot::label(state))) return state;
  }
  return base::err(ToolError::invalid_argument("unknown status " + quoted(text)));
}

annot::Rgb rgb(const std::array<double, 3>& c) { return {c[0], c[1], c[2]}; }

ToolRead<std::optional<std::vector<double>>> sane_list(const Json& args, std::string_view name, std::size_t count) {
  VL_TRY(std::optional<std::vector<double>> numbers, args::opt_list(args, name, count));
  if (numbers && !annot::all_sane(*numbers)) {
    return base::err(ToolError::invalid_argument(std::string(name) + " must be finite and within 10,000,000 points"));
  }
  return numbers;
}

// The look changes of comment_edit, as comment_add takes them: opacity
// within 0..1, width at least 0.
ToolRead<std::optional<engine::StyleComment>> style_change(const Json& args, engine::CommentAddress at) {
  engine::StyleComment style;
  style.comment = at;
  VL_TRY(const std::optional<std::string_view> colour, args::opt_str(args, "color"));
  if (colour) {
    VL_TRY(const auto c, conventions::parse_color(*colour));
    style.colour = rgb(c);
  }
  VL_TRY(const std::optional<double> opacity, args::opt_f64(args, "opacity"));
  if (opacity) style.opacity = std::clamp(*opacity, 0.0, 1.0);
  VL_TRY(const std::optional<double> width, args::opt_f64(args, "width"));
  if (width) style.width = std::max(*width, 0.0);
  if (!style.colour && !style.opacity && !style.width) return std::optional<engine::StyleComment>();
  return std::optional<engine::StyleComment>(style);
}

}  // namespace

JsonResult comment_list(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::optional<std::int64_t> page, args::opt_int(args, "page"));
  const comments::Comments& all = document->view().annotations;
  const comments::Threads threads(all);
  Json listed = Json::array();
  for (const auto& comment : all) {
    if (comment.in_reply_to) continue;
    if (page && comment.page != static_cast<std::uint64_t>(std::max<std::int64_t>(*page, 1) - 1)) continue;
    listed.push_back(threads.listed_json(*document, comment));
  }
  const std::size_t count = listed.size();
  return Json{{"comments", std::move(listed)}, {"count", count}};
}

JsonResult comment_reply(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(std::string author, author_arg(args));
  VL_TRY(const std::string_view text, args::req_str(args, "text"));
  return session.apply_edit(args, engine::Reply{std::string(text), std::move(author), at});
}

JsonResult comment_set_status(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::string_view status, args::req_str(args, "status"));
  VL_TRY(const annot::ReviewState state, review_state(status));
  VL_TRY(std::string author, author_arg(args));
  return session.apply_edit(args, engine::SetReviewStatus{std::move(author), at, state});
}

JsonResult comment_mark(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::optional<bool> marked, args::opt_bool(args, "marked"));
  VL_TRY(std::string author, author_arg(args));
  return session.apply_edit(args, engine::SetCheckmark{std::move(author), at, marked.value_or(true)});
}

JsonResult comment_lock(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::optional<bool> locked, args::opt_bool(args, "locked"));
  return session.apply_edit(args, engine::LockComment{at, locked.value_or(true)});
}

JsonResult comment_delete(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  return session.apply_edit(args, engine::DeleteComment{at});
}

JsonResult comment_edit(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const render::inspect::PageGeometry& page = document->view().pages.at(at.page);
  std::vector<engine::Edit> edits;
  VL_TRY(const std::optional<std::string_view> contents, args::opt_str(args, "contents"));
  if (contents) edits.emplace_back(engine::EditComment{std::string(*contents), at});
  VL_TRY(const std::optional<engine::StyleComment> style, style_change(args, at));
  if (style) edits.emplace_back(*style);
  VL_TRY(const std::optional<std::string_view> fill, args::opt_str(args, "fill"));
  if (fill) {
    engine::FillComment change{std::nullopt, at};
    if (!base::equals_ignoring_ascii_case(*fill, "none")) {
      VL_TRY(const auto c, conventions::parse_color(*fill));
      change.fill = rgb(c);
    }
    edits.emplace_back(change);
  }
  VL_TRY(const auto rect, sane_list(args, "rect", 4));
  if (rect) {
    const auto r = conventions::to_pdf_rect(page, {(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]});
    edits.emplace_back(engine::ResizeComment{{r[0], r[1], r[2], r[3]}, at});
  }
  VL_TRY(const auto move, sane_list(args, "move", 2));
  if (move) {
    const auto from = conventions::to_pdf_point(page, {0, 0});
    const auto to = conventions::to_pdf_point(page, {(*move)[0], (*move)[1]});
    edits.emplace_back(engine::MoveComment{at, to[0] - from[0], to[1] - from[1]});
  }
  if (edits.empty()) {
    return base::err(
        ToolError::invalid_argument("nothing to change: pass contents, color, opacity, width, rect or move"));
  }
  if (edits.size() == 1) return session.apply_edit(args, std::move(edits.front()));
  return session.apply_edit(args, engine::Batch{"Edit comment", std::move(edits)});
}

JsonResult comments_hide(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::optional<bool> hidden, args::opt_bool(args, "hidden"));
  session.engine().set_comments_hidden(document->id(), hidden.value_or(true));
  return Json{{"hidden", hidden.value_or(true)}};
}

}  // namespace vl::automation
