// The comments of an open document as the comment tools name and report
// them: a comment is named by its id, or by its 1-based page and index (its
// position in the page's Annots, links and widgets counted); it is reported
// with its rectangle on the displayed page and, when listed, its text
// replies, review status, checkmark and lock, gathered from its thread.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/session.hpp"
#include "automation/tool_error.hpp"
#include "engine/comment_edits.hpp"
#include "render/inspect/annotation_info.hpp"

namespace vl::automation::comments {

using Comments = std::vector<render::inspect::AnnotationInfo>;

// A copy of the comment list of the document doc names.
ToolRead<Comments> doc_comments(const Session& session, const nlohmann::json& args);

// The comment of id (page and index are then not read), or of page and
// index (each raised to at least 1); it must exist now. "no comment with id
// {id} (see comment_list)", "there is no comment {index} on page {page}
// (see comment_list)", "pass the comment's id, or page and index".
ToolRead<engine::CommentAddress> resolve_comment(const Session& session, const nlohmann::json& args);

// Keys author, color, contents, id, index, modified, page, rect, type.
nlohmann::json comment_json(const engine::Document& document, const render::inspect::AnnotationInfo& comment);

// The list's top-level comments, each with its thread: text replies,
// status, checkmark and lock.
class Threads {
 public:
  explicit Threads(const Comments& comments);
  // comment_json with locked, marked, replies and status.
  nlohmann::json listed_json(const engine::Document& document, const render::inspect::AnnotationInfo& comment) const;

 private:
  const Comments& comments_;
  // For each id, the replies (positions in list order) whose chain of
  // in-reply-to ids, each followed through the id's first entry, names it
  // within 64 links. Built in one pass so that listing stays linear.
  std::unordered_map<std::string, std::vector<std::size_t>> thread_of_;
};

}  // namespace vl::automation::comments
