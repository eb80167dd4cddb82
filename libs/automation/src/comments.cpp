/*
 * Finds the comment a tool call names and describes comments as JSON. resolve_comment turns an id,
 * or a 1-based page and index, into the 0-based address that edits use, and comment_json converts
 * back, so reported numbers can be passed in again. Threads gathers the replies under each id
 * once, when it is built; listed_json then looks up a comment's thread and folds it into replies,
 * checkmark and status.
 */
#include "comments.hpp"

#include <algorithm>
#include <cmath>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "conventions.hpp"

namespace vl::automation::comments {
namespace {

using Json = nlohmann::json;
using render::inspect::AnnotationInfo;

// How far a chain of replies is followed.
constexpr int kMaxReplyDepth = 64;

Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Separates checkmark entries from review statuses, which share the `state` field. The match is
// exact, case included.
bool is_mark(const std::string& state) { return state == "Marked" || state == "Unmarked"; }

}  // namespace

ToolRead<Comments> doc_comments(const Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  return document->view().annotations;
}

ToolRead<engine::CommentAddress> resolve_comment(const Session& session, const Json& args) {
  VL_TRY(const Comments comments, doc_comments(session, args));
  VL_TRY(const std::optional<std::string_view> id, args::opt_str(args, "id"));
  if (id) {
    // If several comments share an id, the first in list order is taken. Comments without an id
    // never match.
    for (const AnnotationInfo& c : comments) {
      if (c.name == *id) return engine::CommentAddress{c.page, c.index};
    }
    return base::err(ToolError::msg("no comment with id " + quoted(*id) + " (see comment_list)"));
  }
  VL_TRY(const std::optional<std::int64_t> page, args::opt_int(args, "page"));
  VL_TRY(const std::optional<std::int64_t> index, args::opt_int(args, "index"));
  if (!page || !index) return base::err(ToolError::invalid_argument("pass the comment's id, or page and index"));
  const std::uint64_t p = static_cast<std::uint64_t>(std::max<std::int64_t>(*page, 1) - 1);
  const std::uint64_t i = static_cast<std::uint64_t>(std::max<std::int64_t>(*index, 1) - 1);
  // Compares the stored page and index, not the position in the list, because the list covers all
  // pages.
  for (const AnnotationInfo& c : comments) {
    if (c.page == p && c.index == i) return engine::CommentAddress{p, i};
  }
  return base::err(ToolError::msg("there is no comment " + std::to_string(i + 1) + " on page " + std::to_string(p + 1) +
                                  " (see comment_list)"));
}

Json comment_json(const engine::Document& document, const AnnotationInfo& comment) {
  // Unconverted PDF coordinates, kept only when the comment's page is not among the document's
  // pages.
  Json rect = Json::array({comment.rect.x0, comment.rect.y0, comment.rect.x1, comment.rect.y1});
  if (comment.page < document.view().pages.size()) {
    const conventions::Rect shown = conventions::from_pdf_rect(
        document.view().pages[comment.page], {comment.rect.x0, comment.rect.y0, comment.rect.x1, comment.rect.y1});
    rect = Json::array({shown[0], shown[1], shown[2], shown[3]});
  }
  Json color = nullptr;
  if (comment.color) {
    const auto& c = *comment.color;
    color = conventions::color_to_hex({c[0], c[1], c[2]});
  }
  return Json{{"author", text_or_null(comment.author)},
              {"color", std::move(color)},
              {"contents", text_or_null(comment.contents)},
              {"id", text_or_null(comment.name)},
              {"index", comment.index + 1},
              {"modified", text_or_null(comment.modified)},
              {"page", comment.page + 1},
              {"rect", std::move(rect)},
              {"type", comment.subtype}};
}

Threads::Threads(const Comments& comments) : comments_(comments) {
  // emplace keeps the first entry of a repeated id. The keys are views into the comments' own
  // names, so the map must not outlive them.
  std::unordered_map<std::string_view, std::size_t> first_with_id;
  for (std::size_t i = 0; i < comments.size(); ++i) {
    if (comments[i].name) first_with_id.emplace(*comments[i].name, i);
  }
  std::vector<const std::string*> chain;
  // Files each reply under its parent and every ancestor above it. With A at 0, B at 1 replying to
  // A, and C at 2 replying to B, C is filed under B and then A, so A's thread is {1, 2}.
  for (std::size_t i = 0; i < comments.size(); ++i) {
    if (!comments[i].in_reply_to) continue;
    chain.clear();
    const std::string* x = &*comments[i].in_reply_to;
    for (int round = 0; round < kMaxReplyDepth; ++round) {
      // A circle names an id again: the reply is in its thread once.
      if (std::none_of(chain.begin(), chain.end(), [&](const std::string* seen) { return *seen == *x; })) {
        chain.push_back(x);
        thread_of_[*x].push_back(i);
      }
      const auto parent = first_with_id.find(*x);
      // The climb ends at an id no comment has, or at a comment that is not itself a reply.
      if (parent == first_with_id.end() || !comments[parent->second].in_reply_to) break;
      x = &*comments[parent->second].in_reply_to;
    }
  }
}

Json Threads::listed_json(const engine::Document& document, const AnnotationInfo& comment) const {
  Json record = comment_json(document, comment);
  Json replies = Json::array();
  bool marked = false;
  Json status = nullptr;
  // A comment without an id cannot be replied to by name, so it is listed with no replies, no mark
  // and a null status.
  const auto thread = comment.name ? thread_of_.find(*comment.name) : thread_of_.end();
  if (thread != thread_of_.end()) {
    for (const std::size_t at : thread->second) {
      const AnnotationInfo& entry = comments_[at];
      if (!entry.state) {
        replies.push_back(comment_json(document, entry));
      } else if (is_mark(*entry.state)) {
        // Entries come in list order and later ones overwrite earlier ones: Marked followed by
        // Unmarked reports false. The status below works the same way.
        marked = *entry.state == "Marked";
      } else {
        status = *entry.state;
      }
    }
  }
  record["locked"] = comment.locked;
  record["marked"] = marked;
  record["replies"] = std::move(replies);
  record["status"] = std::move(status);
  return record;
}

}  // namespace vl::automation::comments
