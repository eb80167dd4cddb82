// comment_list and the tools that change one existing comment (reply,
// status, checkmark, lock, edit, delete), hide them all or summarise them
// in a new PDF. Each change is one engine edit, one undo step; every
// argument is read before it is applied, so a refusal changes nothing.
#include <algorithm>
#include <filesystem>

#include "annot/review_state.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "comment_args.hpp"
#include "comments.hpp"
#include "conventions.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

// Compares against annot::label, so the accepted words follow the labels and there is no second
// list of names to maintain. A new state must be added to the loop before it can be chosen.
ToolRead<annot::ReviewState> review_state(std::string_view text) {
  for (const annot::ReviewState state :
       {annot::ReviewState::None, annot::ReviewState::Accepted, annot::ReviewState::Rejected,
        annot::ReviewState::Cancelled, annot::ReviewState::Completed}) {
    if (base::equals_ignoring_ascii_case(text, annot::label(state))) return state;
  }
  return base::err(ToolError::invalid_argument("unknown status " + quoted(text)));
}

// The look changes of comment_edit, as comment_add takes them.
ToolRead<std::optional<engine::StyleComment>> style_change(const Json& args, engine::CommentAddress at) {
  VL_TRY(const comments::LookChange change, comments::look_change(args));
  if (!change.colour && !change.opacity && !change.width) return std::optional<engine::StyleComment>();
  return std::optional(engine::StyleComment{change.colour, change.opacity, change.width, std::nullopt, at});
}

ToolRead<engine::SummaryOrder> summary_order(std::string_view text) {
  using engine::SummaryOrder;
  // The names a caller may pass for `sort`, matched without regard to ASCII case, so "Author" and
  // "author" are the same.
  constexpr std::pair<std::string_view, SummaryOrder> kOrders[] = {{"page", SummaryOrder::Page},
                                                                   {"author", SummaryOrder::Author},
                                                                   {"date", SummaryOrder::Date},
                                                                   {"type", SummaryOrder::Type}};
  for (const auto& [name, order] : kOrders) {
    if (base::equals_ignoring_ascii_case(text, name)) return order;
  }
  return base::err(ToolError::invalid_argument("unknown sort " + quoted(text)));
}

}  // namespace

JsonResult comment_list(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::optional<std::int64_t> page, args::opt_int(args, "page"));
  const comments::Comments& all = document->view().annotations;
  // Threads keeps a reference to this list, so the list must outlive it and stay unchanged while
  // the loop runs.
  const comments::Threads threads(all);
  Json listed = Json::array();
  for (const auto& comment : all) {
    // Replies and state entries are reported inside the record of the comment they belong to, not
    // as items of their own.
    if (comment.in_reply_to) continue;
    // The argument is 1-based and the stored page 0-based: 3 matches stored page 2. Raising to 1
    // before subtracting keeps 0 and negative numbers from wrapping in the unsigned cast; they
    // select the first page. A page past the end gives an empty list.
    if (page && comment.page != static_cast<std::uint64_t>(std::max<std::int64_t>(*page, 1) - 1)) continue;
    listed.push_back(threads.listed_json(*document, comment));
  }
  // Taken before the list is moved into the result, since a moved-from list no longer has the
  // right size.
  const std::size_t count = listed.size();
  return Json{{"comments", std::move(listed)}, {"count", count}};
}

JsonResult comment_reply(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(std::string author, comments::author_arg(args));
  VL_TRY(const std::string_view text, args::req_str(args, "text"));
  // The edit needs a string of its own, as `text` is only a view.
  return session.apply_edit(args, engine::Reply{std::string(text), std::move(author), at});
}

JsonResult comment_set_status(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::string_view status, args::req_str(args, "status"));
  // Parsed after the comment is found, so a missing comment is reported ahead of an unknown
  // status.
  VL_TRY(const annot::ReviewState state, review_state(status));
  VL_TRY(std::string author, comments::author_arg(args));
  return session.apply_edit(args, engine::SetReviewStatus{std::move(author), at, state});
}

JsonResult comment_mark(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::optional<bool> marked, args::opt_bool(args, "marked"));
  VL_TRY(std::string author, comments::author_arg(args));
  // A call without `marked` sets the checkmark; passing false clears it.
  return session.apply_edit(args, engine::SetCheckmark{std::move(author), at, marked.value_or(true)});
}

JsonResult comment_lock(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::optional<bool> locked, args::opt_bool(args, "locked"));
  // A call without `locked` locks the comment; passing false unlocks it.
  return session.apply_edit(args, engine::LockComment{at, locked.value_or(true)});
}

JsonResult comment_delete(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  return session.apply_edit(args, engine::DeleteComment{at});
}

// Collects one edit for each kind of change asked for, in a fixed order and all at the same
// address. Nothing reaches the session until the last argument has been read, so a bad `move` also
// keeps a good `contents` from being applied.
JsonResult comment_edit(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // The address was resolved from the same arguments, so the page is that of an existing comment.
  // The geometry is needed only for `rect` and `move`.
  const render::inspect::PageGeometry& page = document->view().pages.at(at.page);
  std::vector<engine::Edit> edits;
  VL_TRY(const std::optional<std::string_view> contents, args::opt_str(args, "contents"));
  // Presence decides, not length: an empty text still makes an edit and replaces the contents.
  if (contents) edits.emplace_back(engine::EditComment{std::string(*contents), at});
  VL_TRY(const std::optional<engine::StyleComment> style, style_change(args, at));
  if (style) edits.emplace_back(*style);
  VL_TRY(const std::optional<std::string_view> fill, args::opt_str(args, "fill"));
  // Three cases: an absent fill makes no edit, "none" makes an edit that carries an empty fill,
  // and other text is read as a colour. "none" has to be caught here because an empty result from
  // colour_arg means the argument is absent.
  if (fill) {
    engine::FillComment change{std::nullopt, at};
    if (!base::equals_ignoring_ascii_case(*fill, "none")) {
      VL_TRY(change.fill, comments::colour_arg(args, "fill"));
    }
    edits.emplace_back(change);
  }
  VL_TRY(const auto rect, comments::opt_rect(args));
  if (rect) edits.emplace_back(engine::ResizeComment{comments::pdf_rect(page, *rect), at});
  VL_TRY(const auto move, comments::opt_point(args, "move"));
  if (move) {
    // `move` is a distance on the displayed page, not a position. Converting both the origin and
    // the target and subtracting cancels the page's offset. If the page maps y to 792 - y, a move
    // of [10, 20] turns (0, 792) into (10, 772), which gives a shift of (10, -20).
    const annot::Point from = comments::pdf_point(page, {0, 0});
    const annot::Point to = comments::pdf_point(page, *move);
    edits.emplace_back(engine::MoveComment{at, to.x - from.x, to.y - from.y});
  }
  if (edits.empty()) {
    return base::err(
        ToolError::invalid_argument("nothing to change: pass contents, color, opacity, width, rect or move"));
  }
  // A lone edit is applied as itself; two or more are wrapped in a batch so that they still form a
  // single edit.
  if (edits.size() == 1) return session.apply_edit(args, std::move(edits.front()));
  return session.apply_edit(args, engine::Batch{"Edit comment", std::move(edits)});
}

JsonResult comments_hide(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::optional<bool> hidden, args::opt_bool(args, "hidden"));
  // Goes to the engine directly and not through apply_edit. Without `hidden` the comments are
  // hidden; false shows them again.
  session.engine().set_comments_hidden(document->id(), hidden.value_or(true));
  return Json{{"hidden", hidden.value_or(true)}};
}

JsonResult comments_summarize(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Only the last extension is dropped, so "plan.v2.pdf" leads to "Summary of comments on
  // plan.v2.pdf". The lossy conversion makes the name valid UTF-8 before it becomes part of the
  // delivered name.
  const std::string stem = base::utf8::lossy(std::filesystem::path(document->name()).stem().string());
  VL_TRY(const std::optional<std::string_view> sort, args::opt_str(args, "sort"));
  // Both arms must have the same type, so the default page order is wrapped as a successful read.
  VL_TRY(const engine::SummaryOrder order,
         sort ? summary_order(*sort) : ToolRead<engine::SummaryOrder>(engine::SummaryOrder::Page));
  auto bytes = session.engine().summarize_comments(document->id(), order);
  if (!bytes.ok()) return base::err(ToolError::from_error(bytes.error()));
  return session.deliver_document(args, bytes.value(), "Summary of comments on " + stem + ".pdf", {});
}

}  // namespace vl::automation
