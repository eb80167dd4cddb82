// comment_add: one comment of nineteen types on one page, one undo step.
// Geometry arrives in displayed points and is turned into the annotation
// library's request in PDF space; every argument is read before the edit,
// so a refusal changes nothing.
#include <set>
#include <string>

#include "annot/drawn_shape.hpp"
#include "annot/stamp_kind.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "comment_args.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

using K = annot::AnnotKind;
using comments::pdf_point;
using comments::pdf_rect;
using render::inspect::PageGeometry;

// The box of an inserted-text caret below its baseline point.
constexpr double kCaretHalfWidth = 4;
constexpr double kCaretHeight = 8;

// A replacement strikes its text out.
std::optional<annot::TextMarkupKind> markup_kind(std::string_view type) {
  if (type == "highlight") return annot::TextMarkupKind::Highlight;
  if (type == "underline") return annot::TextMarkupKind::Underline;
  if (type == "strikeout" || type == "replace") return annot::TextMarkupKind::Strikethrough;
  if (type == "squiggly") return annot::TextMarkupKind::Squiggly;
  // Not a failure: comment_add sends a type without a markup kind to shape_kind, which refuses the
  // names it does not know.
  return std::nullopt;
}

// The quadrilaterals of `find` (every line of the first match, or of all
// with `all`) or of `quads`.
ToolRead<std::vector<annot::Quad>> markup_quads(Session& session, const Json& args, std::string_view type,
                                                engine::DocumentId id, std::size_t page, const PageGeometry& geometry) {
  VL_TRY(const std::optional<std::string_view> find, args::opt_str(args, "find"));
  // When both are given, `find` wins and `quads` is not read.
  if (!find) {
    if (args::get(args, "quads") == nullptr) {
      return base::err(ToolError::invalid_argument(std::string(type) + " needs `find` (text to mark) or `quads`"));
    }
    return comments::quads_arg(args, geometry);
  }
  const auto not_found = [&] {
    return base::err(ToolError::msg(quoted(*find) + " was not found on page " + std::to_string(page + 1)));
  };
  // An empty text is answered as not found without searching the page.
  if (find->empty()) return not_found();
  // One page is asked for, so its text is the entry at index 0.
  VL_TRY(const std::vector<SharedPageText> texts, session.find_text(id, {page}));
  const std::vector<render::text::GlyphRange> hits = texts[0]->find_plain(*find);
  if (hits.empty()) return not_found();
  VL_TRY(const std::optional<bool> all, args::opt_bool(args, "all"));
  std::vector<annot::Quad> quads;
  // The hits are known not to be empty here, so the first exists even when `all` is false.
  for (std::size_t h = 0; h < (all.value_or(false) ? hits.size() : 1); ++h) {
    // A match that wraps gives one rectangle per line, so a phrase running over two lines adds two
    // quadrilaterals.
    for (const render::Rect& r : texts[0]->selection_rects(hits[h].start, hits[h].end)) {
      // Tested before adding, so exactly kMaxQuads lines still pass; one more refuses the whole
      // request instead of marking only part of the text.
      if (quads.size() == comments::kMaxQuads) {
        return base::err(ToolError::invalid_argument(quoted(*find) + " marks more than 10,000 lines on page " +
                                                     std::to_string(page + 1)));
      }
      quads.push_back(conventions::to_pdf_quad(geometry, {r.x0, r.y0, r.x1, r.y1}));
    }
  }
  return quads;
}

// A built-in stamp by its name with spaces, hyphens and underscores
// dropped, in any case, and whether it is dynamic.
ToolRead<annot::StampKind> stamp_kind(std::string_view given, bool dynamic) {
  // Applied to the given name and to each label, so "Not Approved", "not-approved" and
  // "NOT_APPROVED" all compare as "notapproved". The cast to unsigned char is needed because
  // tolower is undefined for negative values other than EOF.
  const auto normalised = [](std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (c == ' ' || c == '-' || c == '_') continue;
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
  };
  const std::string name = normalised(given);
  for (std::uint8_t tag = 0; tag < annot::StampKind::kCount; ++tag) {
    // Dereferenced without a check, which relies on every tag below kCount naming a stamp.
    const annot::StampKind kind = *annot::StampKind::from_tag(tag);
    const bool is_dynamic = kind.category() == annot::StampCategory::Dynamic;
    // The category is part of the match: a label that exists only among the dynamic stamps is not
    // found unless `dynamic` is true.
    if (is_dynamic == dynamic && normalised(kind.label()) == name) return kind;
  }
  return base::err(
      ToolError::invalid_argument("unknown stamp " + automation::quoted(name) + " (see the tool description)"));
}

ToolRead<annot::AttachmentIcon> attachment_icon(const Json& args) {
  VL_TRY(const std::optional<std::string_view> icon, args::opt_str(args, "icon"));
  if (!icon) return annot::AttachmentIcon::PushPin;
  // The refusal below spells out these names, so a new icon has to be added in both places.
  for (const annot::AttachmentIcon candidate : {annot::AttachmentIcon::PushPin, annot::AttachmentIcon::Paperclip,
                                                annot::AttachmentIcon::Graph, annot::AttachmentIcon::Tag}) {
    if (base::equals_ignoring_ascii_case(*icon, annot::name(candidate))) return candidate;
  }
  return base::err(ToolError::invalid_argument("unknown icon " + quoted(*icon) + " (PushPin, Paperclip, Graph, Tag)"));
}

ToolRead<annot::NoteIcon> note_icon(const Json& args) {
  VL_TRY(const std::optional<std::string_view> icon, args::opt_str(args, "icon"));
  if (!icon) return annot::NoteIcon::Comment;
  const auto found = annot::note_icon_from_name(*icon);
  if (!found) return base::err(ToolError::invalid_argument("unknown icon " + quoted(*icon)));
  return *found;
}

// The kinds read from shapes and points (every type but text markup).
ToolRead<K> shape_kind(Session& session, const Json& args, std::string_view type, const PageGeometry& page,
                       const std::optional<std::vector<annot::LineEnding>>& endings) {
  // Type names are compared exactly, case included. Each branch reads its own arguments and
  // returns at the first one refused; nothing has been edited at that point.
  if (type == "note") {
    VL_TRY(const conventions::Point at, comments::req_point(args, "at", "a note"));
    VL_TRY(const annot::NoteIcon icon, note_icon(args));
    const conventions::Point anchor = conventions::icon_anchor_to_pdf(page, at);
    return K(K::Note{icon, {anchor[0], anchor[1]}});
  }
  if (type == "stamp") {
    // Without a name the stamp is "approved", looked up among the stamps that are not dynamic
    // unless `dynamic` is set.
    VL_TRY(const std::optional<std::string_view> name, args::opt_str(args, "stamp"));
    VL_TRY(const std::optional<bool> dynamic, args::opt_bool(args, "dynamic"));
    VL_TRY(const annot::StampKind stamp, stamp_kind(name.value_or("approved"), dynamic.value_or(false)));
    const annot::StampKind::Size size = stamp.default_size();
    VL_TRY(const conventions::Point at, comments::req_point(args, "at", "a stamp (its centre)"));
    // The box is centred on `at` in displayed points and only then converted: a stamp 100 wide and
    // 40 high at (200, 300) covers (150, 280) to (250, 320).
    const annot::Rect rect = pdf_rect(
        page, {at[0] - size.width / 2, at[1] - size.height / 2, at[0] + size.width / 2, at[1] + size.height / 2});
    VL_TRY(const std::string author, comments::author_arg(args));
    std::optional<std::string> by_line;
    // Only a dynamic stamp carries a line with the author and time; for the others it stays empty.
    if (stamp.category() == annot::StampCategory::Dynamic) by_line = session.engine().stamp_time_text(author);
    return K(K::DynamicStamp{stamp, rect, std::move(by_line)});
  }
  if (type == "rectangle" || type == "oval") {
    VL_TRY(const conventions::Rect rect, comments::req_rect(args, type == "oval" ? "an oval" : "a rectangle"));
    if (type == "oval") return K(K::Oval{pdf_rect(page, rect)});
    return K(K::Rectangle{pdf_rect(page, rect)});
  }
  if (type == "textbox") {
    VL_TRY(const std::optional<double> font_size, args::opt_f64(args, "font_size"));
    VL_TRY(const conventions::Rect rect, comments::req_rect(args, "a text box"));
    return K(K::TextBox{font_size.value_or(12), pdf_rect(page, rect)});
  }
  if (type == "line" || type == "arrow") {
    VL_TRY(const conventions::Point from, comments::req_point(args, "from", "a line"));
    VL_TRY(const conventions::Point to, comments::req_point(args, "to", "a line"));
    // The type is passed along because a line and an arrow share this branch and differ only in
    // their endings.
    VL_TRY(const auto ends, comments::line_endings(endings, type));
    return K(K::Line{ends.first, ends.second, pdf_point(page, from), pdf_point(page, to)});
  }
  if (type == "ink") {
    VL_TRY(annot::Strokes strokes, comments::strokes_arg(args, page));
    return K(K::Pencil{std::move(strokes)});
  }
  if (type == "polygon" || type == "cloud" || type == "polyline") {
    VL_TRY(std::vector<annot::Point> points, comments::points_arg(args, type, page));
    // A cloud is a polygon with its flag set. Both return before the endings are resolved, since
    // only the open polyline carries them.
    if (type != "polyline") return K(K::Polygon{type == "cloud", std::move(points)});
    VL_TRY(const auto ends, comments::line_endings(endings, type));
    return K(K::PolyLine{ends.first, ends.second, std::move(points)});
  }
  if (type == "callout") {
    VL_TRY(const conventions::Rect box_tool, comments::req_rect(args, "a callout (its text box)"));
    // Box and tip are converted before the knee is settled, because callout_knee works from them
    // in PDF space. A knee from the arguments is in displayed points and needs converting, while a
    // computed one must not be converted again.
    const annot::Rect box = pdf_rect(page, box_tool);
    VL_TRY(const conventions::Point to, comments::req_point(args, "to", "a callout (the point it points at)"));
    const annot::Point tip = pdf_point(page, to);
    VL_TRY(const std::optional<conventions::Point> knee_tool, comments::opt_point(args, "knee"));
    annot::Point knee;
    if (knee_tool) {
      knee = pdf_point(page, *knee_tool);
    } else {
      knee = annot::callout_knee(box, tip);
    }
    VL_TRY(const std::optional<double> font_size, args::opt_f64(args, "font_size"));
    annot::LineEnding ending = annot::LineEnding::OpenArrow;
    if (endings) {
      // A callout has one pointing end, so an empty list is refused just like a list of two;
      // leaving the argument out gives an open arrow.
      if (endings->size() != 1) return base::err(ToolError::invalid_argument("a callout needs one ending"));
      ending = endings->front();
    }
    // The default text size is 10 here, against 12 for a text box.
    return K(K::Callout{ending, box, knee, tip, font_size.value_or(10)});
  }
  if (type == "attachment") {
    VL_TRY(const conventions::Point at, comments::req_point(args, "at", "an attachment (its icon's top-left)"));
    VL_TRY(const std::string_view path, args::req_str(args, "path"));
    // Read like a picture: a regular file of bounded size, never a pipe or
    // a device.
    VL_TRY(PictureFile file, picture_argument(session, path));
    VL_TRY(const annot::AttachmentIcon icon, attachment_icon(args));
    // The icon is placed through the same anchor conversion as a note's, not through pdf_point.
    const conventions::Point anchor = conventions::icon_anchor_to_pdf(page, at);
    return K(K::FileAttachment{icon, {anchor[0], anchor[1]}, std::move(file.name), std::move(file.bytes)});
  }
  if (type == "caret") {
    VL_TRY(const conventions::Point at,
           comments::req_point(args, "at", "a caret (the insertion point on the baseline)"));
    // Displayed y grows downwards, so the box hangs below the point: (100, 200) gives (96, 200) to
    // (104, 208).
    return K(K::InsertedText{
        pdf_rect(page, {at[0] - kCaretHalfWidth, at[1], at[0] + kCaretHalfWidth, at[1] + kCaretHeight})});
  }
  // Reached by a type that neither markup_kind nor a branch above knows.
  return base::err(ToolError::invalid_argument("unknown comment type " + quoted(type)));
}

}  // namespace

// Builds the kind, then the look and texts, applies a single edit, and finally compares the page's
// annotations with those from before to report the new comment's id and index.
JsonResult comment_add(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const std::size_t page = doc_page.second;
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const engine::DocumentId id = document->id();
  const PageGeometry geometry = document->view().pages.at(page);
  VL_TRY(const std::string_view type_view, args::req_str(args, "type"));
  const std::string type(type_view);
  VL_TRY(const auto endings, comments::endings_arg(args));
  // Endings on another type are refused instead of being silently ignored.
  if (endings && type != "line" && type != "arrow" && type != "polyline" && type != "callout") {
    return base::err(ToolError::invalid_argument("endings apply to a line, arrow, polyline or callout"));
  }
  const std::optional<annot::TextMarkupKind> markup = markup_kind(type);
  // Starts empty because the kind has no value until its arguments are read; both branches below
  // fill it or return, so the later dereferences are valid.
  std::optional<K> kind;
  std::size_t lines = 0;
  if (markup) {
    VL_TRY(std::vector<annot::Quad> quads, markup_quads(session, args, type, id, page, geometry));
    // Counted now because the quadrilaterals are moved away on the next line.
    lines = quads.size();
    kind.emplace(K::TextMarkup{*markup, std::move(quads)});
  } else {
    VL_TRY(K shape, shape_kind(session, args, type, geometry, endings));
    kind.emplace(std::move(shape));
  }
  // Read after the kind is built, since the default look depends on it.
  VL_TRY(const annot::AnnotStyle look, comments::look_arg(args, kind->default_style()));
  VL_TRY(const std::optional<std::string_view> contents_arg, args::opt_str(args, "contents"));
  const std::string contents(contents_arg.value_or(""));
  VL_TRY(std::string author, comments::author_arg(args));

  if (type == "replace") {
    // Contents made only of white space count as missing. Other types accept empty contents.
    if (contents.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
      return base::err(ToolError::invalid_argument("replace needs `contents`: the replacement text"));
    }
    // A replacement has two looks: the strikeout takes the one from the arguments, while the
    // inserted-text mark keeps its kind's default.
    const annot::AnnotStyle insert = K(K::InsertedText{}).default_style();
    auto& quads = std::get<K::TextMarkup>(kind->value()).quads;
    VL_TRY(Json summary, session.apply_edit(args, engine::ReplaceText{look, insert, quads, contents, author, page}));
    // A replacement is reported by page and type only and returns before the search for a new
    // index.
    summary["comment"] = Json{{"page", page + 1}, {"type", "replace"}};
    return summary;
  }

  // The new comment is the one at a (page, index) that did not exist
  // before: an older comment without an id must not be taken for it.
  std::set<std::uint64_t> before;
  // Must run before the edit. Only this page is collected, because the search below compares
  // indexes within one page.
  for (const auto& c : document->view().annotations) {
    if (c.page == page) before.insert(c.index);
  }
  VL_TRY(Json summary, session.apply_edit(args, engine::AddComment{annot::NewAnnotation{
                                                    look, contents, std::move(author), std::move(*kind), page}}));
  // Id and index stay null if the search below finds nothing new; the edit has been applied all
  // the same.
  Json comment{{"id", nullptr}, {"index", nullptr}, {"page", page + 1}};
  // The document is looked up again so that the search sees the annotations as they are after the
  // edit.
  VL_TRY(const engine::Document* changed, session.doc_arg(args));
  for (const auto& c : changed->view().annotations) {
    // A Popup is the window belonging to another annotation in PDF, so a new one must not be
    // reported as the comment.
    if (c.page != page || c.subtype == "Popup" || before.contains(c.index)) continue;
    comment["id"] = c.name ? Json(*c.name) : Json(nullptr);
    // Reported counting from one, like the page: a stored index of 4 is given as 5.
    comment["index"] = c.index + 1;
    break;
  }
  // The number of quadrilaterals marked, so with `all` it covers the lines of every match.
  if (markup) comment["lines"] = lines;
  summary["comment"] = std::move(comment);
  return summary;
}

}  // namespace vl::automation
