// ui.state: what the program shows right now, from the live state: the
// program's own members, then each registered unit's. Members whose source
// this program does not have yet are null or their start values;
// "progress" is the running background job, null when none runs.
#include <cmath>

#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/canvas/raster_memory.hpp"
#include "desktop/control/methods.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/models/quick_tool_names.hpp"

namespace vl::desktop::control {
namespace {

Json rect_json(const Rect& r) { return Json::array({r[0], r[1], r[2], r[3]}); }

// Gives null when the engine has no document for the tab's id, and state_json then leaves the
// entry out. That is why each entry carries its own "tab", counted from 0: with tabs 0, 1 and 2
// and no document for 1, the list holds 0 and 2.
Json document_json(const App& app, std::size_t tab) {
  const DocView& view = app.documents()[tab];
  const engine::Document* document = app.engine().document(view.id);
  if (!document) return nullptr;
  Json entry = Json::object();
  entry["tab"] = tab;
  entry["doc"] = view.id;
  entry["name"] = document->name();
  entry["path"] = document->path() ? Json(document->path()->string()) : Json(nullptr);
  entry["pages"] = document->view().pages.size();
  entry["dirty"] = document->changed();
  entry["active"] = app.active() == tab;
  return entry;
}

// The selection's page from 1, its kind, text and screen rectangles.
Json selection_json(const DocView& view) {
  const canvas::CanvasState& state = canvas_state(view);
  if (!state.text_selection) return nullptr;
  const canvas::TextSelection& selection = *state.text_selection;
  // The page's text may not be there. The selection is still reported with its page and
  // rectangles, but with an empty "text".
  const render::text::PageText* text = state.texts.find(selection.page);
  Json rects = Json::array();
  for (const Rect& r : canvas::selection_on_screen(view)) rects.push_back(rect_json(r));
  // Any mode that is not a column selection is reported as "glyphs".
  const bool column = std::holds_alternative<canvas::ColumnSelection>(selection.mode);
  return Json{{"page", selection.page + 1},
              {"mode", column ? "column" : "glyphs"},
              {"text", text ? selection.text(*text) : std::string()},
              {"rects", std::move(rects)}};
}

// The find bar's query, options, progress and current match (from 1),
// with that match's boxes on screen.
Json find_json(const DocView& view) {
  const canvas::CanvasState& state = canvas_state(view);
  if (!state.find_bar) return nullptr;
  const canvas::FindBar& bar = *state.find_bar;
  // Collected before it is known whether there is a current match; without one they are dropped
  // and "current" stays null.
  Json rects = Json::array();
  for (const Rect& r : canvas::current_match_on_screen(view)) rects.push_back(rect_json(r));
  // A search about to start over has searched nothing yet.
  const bool running = state.search && !state.search_stale;
  const std::uint64_t searched = running ? state.search->pages_searched() : 0;
  // The total still comes from a stale search although its progress does not: one that stood at 40
  // of 120 pages is reported as 0 of 120 until it starts over.
  const std::uint64_t to_search = state.search ? state.search->pages_to_search() : 0;
  Json current = nullptr;
  // The index is checked against the list before use, so one that lies past the end gives null
  // instead of reading outside it.
  if (bar.current && *bar.current < bar.matches.size()) {
    const canvas::FindMatch& match = bar.matches[*bar.current];
    current = Json{{"index", *bar.current + 1}, {"page", match.page + 1}, {"rects", std::move(rects)}};
  }
  // "count_text" is made from the same two numbers as the members beside it, so text and counts
  // agree within one reply.
  return Json{{"query", bar.query},
              {"case_sensitive", bar.case_sensitive},
              {"whole_words", bar.whole_words},
              {"matches", bar.matches.size()},
              {"pages_searched", searched},
              {"pages_to_search", to_search},
              {"count_text", canvas::find_count_text(bar, searched, to_search)},
              {"current", std::move(current)}};
}

// The notice bar the last frame showed: its kind, text, icon and buttons
// (right to left), and whether the user closed it.
Json notice_json(const DocView& view) {
  const canvas::CanvasState& state = canvas_state(view);
  // Null means there is no notice. Whether it was closed is not told here but by
  // "notice_dismissed" in active_view_json.
  if (!state.notice) return nullptr;
  Json buttons = Json::array();
  for (const canvas::NoticeButton& button : state.notice->buttons) buttons.push_back(button.label);
  const canvas::DocumentNotice& notice = state.notice->notice;
  return Json{{"kind", canvas::notice_kind_name(notice.kind)},
              {"text", notice.text},
              {"icon", notice.icon},
              {"buttons", std::move(buttons)}};
}

// Gathers what the active tab shows. Pages and the comment index are counted from 0 inside and
// reported from 1, so page 0 goes out as 1, while "doc" is the id as it stands. Anything absent is
// written as null or an empty list.
Json active_view_json(const DocView& view) {
  const canvas::CanvasState& state = canvas_state(view);
  Json active = Json::object();
  active["doc"] = view.id;
  active["page"] = view.canvas.current_page + 1;
  // Rounded to a whole percent: a zoom of 1.25 gives 125, and 0.333 gives 33.
  active["zoom_percent"] = std::lround(view.canvas.zoom * 100);
  active["fit"] = canvas::fit_name(view.canvas.fit);
  active["layout"] = canvas::layout_name(view.canvas.layout);
  active["organize"] = organise_of(view).shown;
  active["grid_zoom"] = organise_of(view).grid_zoom;
  Json selected = Json::array();
  for (const std::uint64_t page : organise_of(view).selected_pages) selected.push_back(page + 1);
  active["selected_pages"] = std::move(selected);
  active["grid_requests"] = organise_of(view).thumbnails.pending();
  // The gap dragged pages would go into: before this page, or one past the
  // last page for the end.
  active["drop_slot"] = organise_of(view).drop_slot ? Json(*organise_of(view).drop_slot + 1) : Json(nullptr);
  active["preview_requests"] = preview_of(view).pending();
  active["auto_scrolling"] = view.canvas.auto_scroll.grabbing();
  // Taken once, so all the members below describe the same moment. It covers the view's page
  // images and the organise grid's thumbnails together.
  const canvas::RasterMemory memory = canvas::raster_memory(state.images, organise_of(view).thumbnails);
  active["raster_memory"] = Json{{"thumbnail_count", memory.thumbnail_count},
                                 {"thumbnail_bytes", memory.thumbnail_bytes},
                                 {"page_count", memory.page_count},
                                 {"page_bytes", memory.page_bytes},
                                 {"tile_count", memory.tile_count},
                                 {"tile_bytes", memory.tile_bytes},
                                 {"thumbnail_demand", memory.thumbnail_demand},
                                 {"pending_requests", memory.pending_requests}};
  active["viewport"] = rect_json(view.viewport);
  // Says the same as "find" being non-null: find_json returns null exactly when there is no find
  // bar.
  active["find_open"] = state.find_bar.has_value();
  active["find"] = find_json(view);
  Json errors = Json::array();
  for (const auto& [page, error] : state.images.errors()) errors.push_back(Json{{"page", page + 1}, {"error", error}});
  active["page_errors"] = std::move(errors);
  Json on_screen = Json::array();
  for (const PageOnScreen& p : view.pages_on_screen) {
    on_screen.push_back(Json{{"page", p.page + 1}, {"rect", rect_json(p.rect)}, {"drawn", p.drawn}});
  }
  active["pages_on_screen"] = std::move(on_screen);
  active["text_selection"] = selection_json(view);
  active["hover_tip"] = state.hover_tip
                            ? Json{{"text", state.hover_tip->text},
                                   {"point", Json::array({state.hover_tip->point[0], state.hover_tip->point[1]})}}
                            : Json(nullptr);
  active["highlight_fields"] = view.highlight_fields;
  active["notice_dismissed"] = state.notice_dismissed;
  active["document_notice"] = notice_json(view);
  // A reference to the optional, which is tested before its page and index are read below.
  const std::optional<comments::CommentRef>& comment = comments_of(view).selection;
  active["selected_comment"] =
      comment ? Json{{"page", comment->page + 1}, {"index", comment->index + 1}} : Json(nullptr);
  active["comment_composer_open"] = comments_of(view).composer.has_value();
  return active;
}

}  // namespace

// Builds the whole reply afresh on each call and changes nothing in the app. The program's own
// members are written even when there is nothing to show, as null, so a client finds the same
// names each time. The units come last and are handed the object with those members in it.
Json state_json(const App& app) {
  Json state = Json::object();
  state["docking"] = Json(docking::to_json(app.settings().docking.workspace));
  Json documents = Json::array();
  for (std::size_t tab = 0; tab < app.documents().size(); ++tab) {
    Json entry = document_json(app, tab);
    // A tab without a document gives null and is skipped, so a position in this list need not be
    // the tab's number.
    if (!entry.is_null()) documents.push_back(std::move(entry));
  }
  state["documents"] = std::move(documents);
  const std::optional<std::size_t> active = app.active();
  // The active index counts the app's own tabs, not the list built above, which may be shorter.
  // With no active tab this is null and "home" below is true.
  state["active"] = active ? active_view_json(app.documents()[*active]) : Json(nullptr);
  // A current tool that has no quick tool id is reported as null.
  const std::optional<std::string> tool = quick_tool_id(app.ctx().tools().current());
  state["quick_tool"] = tool ? Json(*tool) : Json(nullptr);
  state["home"] = !active.has_value();
  const Settings& settings = app.settings();
  // The mode in use now; "default_mode" is the one stored in the settings, and the two can differ.
  state["mode"] = mode_name(app.ctx().panels().mode());
  state["default_mode"] = mode_word(settings.default_mode);
  state["autosave_enabled"] = settings.autosave_enabled;
  state["autosave_minutes"] = settings.autosave_minutes;
  state["right_panel"] = settings.docking.right_panel ? Json(panel_name(*settings.docking.right_panel)) : Json(nullptr);
  state["dialog"] = app.dialog() ? Json(app.dialog()->name()) : Json(nullptr);
  const std::optional<std::string> picker = app.ctx().pickers().title();
  state["picker"] = picker ? Json(*picker) : Json(nullptr);
  // What is in effect, always one of two words. "theme_preference" is the user's stored choice,
  // which need not name the same theme.
  state["theme"] = app.dark_in_effect() ? "Dark" : "Light";
  state["theme_preference"] = theme_name(settings.theme);
  // The code of the catalog chosen for the setting, not the raw setting.
  state["language"] = i18n::catalog_for_setting(settings.language).code();
  state["notice"] = app.notice() ? Json(app.notice()->text) : Json(nullptr);
  // Kept in a local value, so name, done and total come from a single look at the job rather than
  // three.
  const std::optional<JobState> job = app.ctx().jobs().running();
  state["progress"] = job ? Json{{"name", job->name}, {"done", job->done}, {"total", job->total}} : Json(nullptr);
  // Then what each unit adds.
  app.registry().state(state, app.ctx());
  return state;
}

}  // namespace vl::desktop::control
