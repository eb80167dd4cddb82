// bookmark_list, bookmark_add, bookmark_rename, bookmark_delete,
// bookmark_move, bookmark_set_page and bookmark_from_structure: the outline
// read a page at a time and edited by bookmark paths (1-based positions from
// the top level).
#include <limits>

#include "automation/args.hpp"
#include "handlers.hpp"
#include "organize/outline.hpp"

namespace vl::automation {
namespace {

// The most bookmarks one listing page holds, and the default.
constexpr std::int64_t kMaxListLimit = 1000;
constexpr std::int64_t kDefaultListLimit = 100;
// Children of bookmarks this deep are not read: 33 levels are listed.
constexpr std::size_t kListDepth = 32;
// "After the last child" as the engine takes it.
constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();

// One bookmark of a listing page.
struct ListedBookmark {
  std::vector<std::uint64_t> path;  // 0-based
  std::string title;
  std::optional<std::uint64_t> page;  // 0-based
  bool open = false;
};

struct ListingPage {
  std::vector<ListedBookmark> items;
  std::optional<std::uint64_t> next;
  bool truncated = false;
};

// Every bookmark of the view's outline, parents before children.
void flatten(const std::vector<render::inspect::OutlineItem>& items, std::vector<std::uint64_t>& path,
             std::vector<ListedBookmark>& out) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    path.push_back(i);
    const auto& item = items[i];
    std::optional<std::uint64_t> page;
    if (item.destination) page = item.destination->page;
    out.push_back({path, item.title, page, item.open});
    flatten(item.children, path, out);
    path.pop_back();
  }
}

// The document's own outline when it could be parsed, else the bounded
// list the inspection made (whose flag tells whether it left any out).
ListingPage list_bookmarks(const engine::Document& document, std::uint64_t offset, std::uint64_t limit) {
  ListingPage out;
  if (const engine::ParsedDocument* parsed = document.parsed()) {
    organize::outline::OutlinePage page = organize::outline::read_outline(parsed->document, kListDepth, offset, limit);
    for (auto& item : page.items) out.items.push_back({item.path, std::move(item.title), item.page, item.open});
    out.next = page.next;
    return out;
  }
  std::vector<ListedBookmark> all;
  std::vector<std::uint64_t> path;
  flatten(document.view().outline, path, all);
  for (std::uint64_t i = offset; i < all.size() && i - offset < limit; ++i) out.items.push_back(std::move(all[i]));
  if (offset + limit < all.size()) out.next = offset + limit;
  out.truncated = document.view().outline_truncated;
  return out;
}

Json bookmark_node(const ListedBookmark& item) {
  Json path = Json::array();
  for (const std::uint64_t position : item.path) path.push_back(position + 1);
  return Json{{"children", Json::array()},
              {"open", item.open},
              {"page", item.page ? Json(*item.page + 1) : Json(nullptr)},
              {"path", std::move(path)},
              {"title", item.title}};
}

// Nests a page of the flat list by path: each node holds the descendants
// that are on the same page; an item whose parent is on an earlier page
// stands at the top level with its full path.
Json bookmark_tree(const std::vector<ListedBookmark>& items) {
  struct Open {
    Json node;
    std::size_t depth;
  };
  Json result = Json::array();
  std::vector<Open> stack;
  const auto close_top = [&] {
    Json node = std::move(stack.back().node);
    stack.pop_back();
    (stack.empty() ? result : stack.back().node["children"]).push_back(std::move(node));
  };
  for (const ListedBookmark& item : items) {
    const std::size_t depth = item.path.empty() ? 0 : item.path.size() - 1;
    while (!stack.empty() && stack.back().depth >= depth) close_top();
    stack.push_back({bookmark_node(item), depth});
  }
  while (!stack.empty()) close_top();
  return result;
}

// An insertion place: max(n, 1) - 1, or after the last child when absent.
ToolRead<std::uint64_t> position_index(const Json& args) {
  VL_TRY(const auto position, args::opt_int(args, "position"));
  if (!position) return kLast;
  return static_cast<std::uint64_t>(std::max<std::int64_t>(*position, 1) - 1);
}

engine::BookmarkPath bookmark_path(const std::vector<std::size_t>& positions) {
  return engine::BookmarkPath(positions.begin(), positions.end());
}

ToolRead<engine::BookmarkPath> parent_path(const Json& args, std::string_view name) {
  VL_TRY(const auto parent, args::opt_positions(args, name));
  return parent ? bookmark_path(*parent) : engine::BookmarkPath();
}

// The engine names a bookmark that is not there by 0-based positions; the
// caller wrote 1-based ones, which the message gives back.
std::optional<std::string> one_based_refusal(const engine::EngineError& error) {
  const auto* outline = std::get_if<organize::outline::OutlineError>(&error.value());
  const auto* missing = outline != nullptr ? outline->get_if<organize::outline::OutlineError::NoBookmark>() : nullptr;
  if (missing == nullptr) return std::nullopt;
  std::string text = "there is no bookmark at [";
  for (std::size_t i = 0; i < missing->path.size(); ++i)
    text += (i > 0 ? ", " : "") + std::to_string(missing->path[i] + 1);
  return text + "]";
}

}  // namespace

JsonResult bookmark_list(Session& session, const Json& args) {
  VL_TRY(const std::int64_t id, args::req_int(args, "doc"));
  if (id < 0) return base::err(ToolError::invalid_argument("doc must be positive"));
  VL_TRY(const auto offset, args::opt_int(args, "offset"));
  if (offset.value_or(0) < 0) return base::err(ToolError::invalid_argument("offset must be 0 or more"));
  VL_TRY(const auto limit, args::opt_int(args, "limit"));
  const std::int64_t count = limit.value_or(kDefaultListLimit);
  if (count < 1 || count > kMaxListLimit) {
    return base::err(ToolError::invalid_argument("limit must be from 1 to " + std::to_string(kMaxListLimit)));
  }
  const engine::Document* document = session.engine().document(static_cast<engine::DocumentId>(id));
  if (document == nullptr) {
    return base::err(ToolError::msg("no open document with id " + std::to_string(id) + " (see doc_list)"));
  }
  const ListingPage page =
      list_bookmarks(*document, static_cast<std::uint64_t>(offset.value_or(0)), static_cast<std::uint64_t>(count));
  return Json{{"bookmarks", bookmark_tree(page.items)},
              {"next", page.next ? Json(*page.next) : Json(nullptr)},
              {"truncated", page.truncated}};
}

JsonResult bookmark_add(Session& session, const Json& args) {
  VL_TRY(const auto target, session.doc_page(args));
  VL_TRY(engine::BookmarkPath parent, parent_path(args, "parent"));
  VL_TRY(const std::uint64_t position, position_index(args));
  VL_TRY(const std::string_view title, args::req_str(args, "title"));
  return session.apply_edit(args, engine::AddBookmark{std::move(parent), std::string(title), position, target.second},
                            one_based_refusal);
}

JsonResult bookmark_rename(Session& session, const Json& args) {
  VL_TRY(const auto path, args::req_positions(args, "path"));
  VL_TRY(const std::string_view title, args::req_str(args, "title"));
  return session.apply_edit(args, engine::RenameBookmark{bookmark_path(path), std::string(title)}, one_based_refusal);
}

JsonResult bookmark_delete(Session& session, const Json& args) {
  VL_TRY(const auto path, args::req_positions(args, "path"));
  return session.apply_edit(args, engine::DeleteBookmark{bookmark_path(path)}, one_based_refusal);
}

JsonResult bookmark_move(Session& session, const Json& args) {
  VL_TRY(const auto path, args::req_positions(args, "path"));
  VL_TRY(engine::BookmarkPath parent, parent_path(args, "parent"));
  VL_TRY(const std::uint64_t position, position_index(args));
  return session.apply_edit(args, engine::MoveBookmark{bookmark_path(path), std::move(parent), position},
                            one_based_refusal);
}

JsonResult bookmark_set_page(Session& session, const Json& args) {
  VL_TRY(const auto path, args::req_positions(args, "path"));
  VL_TRY(const auto target, session.doc_page(args));
  return session.apply_edit(args, engine::SetBookmarkPage{bookmark_path(path), target.second}, one_based_refusal);
}

}  // namespace vl::automation

namespace vl::automation {

JsonResult bookmark_from_structure(Session& session, const Json& args) {
  VL_TRY(Json summary, session.apply_edit(args, engine::BookmarksFromStructure{}));
  // The first listing page of the new tree (the tool takes only doc).
  VL_TRY(Json listed, bookmark_list(session, args));
  summary["bookmarks"] = std::move(listed["bookmarks"]);
  summary["next"] = std::move(listed["next"]);
  return summary;
}

}  // namespace vl::automation
