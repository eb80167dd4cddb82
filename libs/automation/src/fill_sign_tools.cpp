// Fill & Sign: typed text, marks, today's date, signatures and initials
// placed on a page without form fields, each one comment and one undo step,
// and the date pattern and language those dates use (settings of the
// session's engine).
#include <string>

#include "annot/fill_sign_geometry.hpp"
#include "automation/args.hpp"
#include "base/ascii.hpp"
#include "comment_args.hpp"
#include "engine/dates.hpp"
#include "engine/signature_image.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

using K = annot::AnnotKind;
namespace dates = engine::dates;

// Suggestions listed in the answer of fill_sign_date_format. They do not limit the format
// argument, which is judged by validate_format instead.
constexpr const char* kPresets[] = {"m/d/yyyy",    "mm/dd/yyyy",  "d/m/yyyy",     "dd/mm/yyyy",
                                    "dd.mm.yyyy",  "yyyy-mm-dd",  "yyyy.mm.dd.",  "d mmm yyyy",
                                    "d mmmm yyyy", "mmm d, yyyy", "mmmm d, yyyy", "dddd, mmmm d, yyyy"};

// Typewriter text whose top-left corner is at the PDF point, on one line
// however long.
K text_kind(annot::Point at, std::string_view text) {
  // The rectangle is computed from the text itself, so the annotation must carry the same string
  // as its contents.
  return K::Typewriter{annot::kFillTextSize, annot::fill_text_rect(at, text, {20, 600}, false)};
}

// An empty result is how fill_sign_add tells a mark from an unknown type: it asks here last, after
// text, date and signatures have been ruled out.
std::optional<annot::FillSignMark> mark_of(std::string_view type) {
  if (type == "check") return annot::FillSignMark::Checkmark;
  if (type == "cross") return annot::FillSignMark::Cross;
  if (type == "dot") return annot::FillSignMark::Dot;
  if (type == "line") return annot::FillSignMark::Line;
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  // For " auto\n" first is 1 and the last kept character is at 4, giving a length of 4. Blank or
  // empty text must return early, because substr throws when its start is npos.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Formats today's date for one annotation. Language and format given here are passed along for
// this call and not stored; when absent they go on as empty optionals. The language is looked up
// first so that its error can point to the tool listing the codes.
ToolRead<std::string> date_text(const Session& session, const Json& args) {
  VL_TRY(const std::optional<std::string_view> language, args::opt_str(args, "language"));
  if (language && dates::language(*language) == nullptr) {
    return base::err(ToolError::invalid_argument("unknown date language " + std::string(*language) +
                                                 " (see fill_sign_date_format)"));
  }
  VL_TRY(const std::optional<std::string_view> format, args::opt_str(args, "format"));
  auto text = session.engine().format_now_drawable(format, language);
  if (!text.ok()) return base::err(ToolError::invalid_argument(text.error()));
  return std::move(text).value();
}

// Used for both ways of misusing path: with a type other than signature or initials, and together
// with text.
constexpr std::string_view kPathOrText = "path is only for an image signature or initials; pass either path or text";
constexpr std::string_view kNothingToDraw = "text has nothing to draw";
// Signature pictures are small: a file past this is refused unread.
constexpr std::uintmax_t kMaxSignatureMiB = 4;

bool is_signature(std::string_view type) { return type == "signature" || type == "initials"; }

// A picture signature or initials: the file checked and fitted into its
// box, one step labelled after it.
JsonResult place_picture(Session& session, const Json& args, std::string_view path_text, std::size_t page,
                         const render::inspect::PageGeometry& geometry, annot::Point at, bool initials,
                         std::string author) {
  // Presence alone counts, so even an empty text beside a path is refused. This is settled before
  // the file is read.
  VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "text"));
  if (text) return base::err(ToolError::invalid_argument(std::string(kPathOrText)));
  VL_TRY(const std::filesystem::path path, session.resolve_path(path_text, false));
  // The bounded read applies the size limit before the picture is decoded, so load only sees files
  // within it.
  VL_TRY(const engine::FileBytes bytes, read_bounded_file(session, path, kMaxSignatureMiB));
  auto picture = engine::signature_image::load(*bytes);
  if (!picture.ok()) return base::err(ToolError::msg(picture.error().message()));
  std::optional<engine::Edit> edit =
      engine::signature_image::place_edit(picture.value(), page, geometry, at, initials, std::move(author));
  // place_edit gives no edit when the point is not finite, which is a fault of the arguments and
  // not of the picture.
  if (!edit) return base::err(ToolError::invalid_argument("at must be finite"));
  return session.apply_edit(args, std::move(*edit));
}

}  // namespace

// Reads what all types share first (page, point, author, type), then branches. A path leads to
// place_picture, which makes its own edit; otherwise one branch builds the annotation kind and the
// common end adds it as a comment.
JsonResult fill_sign_add(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const std::size_t page = doc_page.second;
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const render::inspect::PageGeometry geometry = document->view().pages.at(page);
  VL_TRY(const conventions::Point at_tool, comments::req_point(args, "at", "Fill & Sign"));
  // The caller's point is in the tool's page coordinates; the placing functions below expect PDF
  // coordinates, so the raw point must not be passed on.
  const annot::Point at = comments::pdf_point(geometry, at_tool);
  VL_TRY(std::string author, comments::author_arg(args));
  VL_TRY(const std::string_view type, args::req_str(args, "type"));
  VL_TRY(const std::optional<std::string_view> path, args::opt_str(args, "path"));
  // Handled before the branches on type, so those further down can take for granted that no path
  // was given.
  if (path) {
    if (!is_signature(type)) return base::err(ToolError::invalid_argument(std::string(kPathOrText)));
    return place_picture(session, args, *path, page, geometry, at, type == "initials", std::move(author));
  }
  // Stays empty until a branch sets it. Branches that cannot do so return an error, so it may be
  // dereferenced after the chain.
  std::optional<K> kind;
  std::string contents;
  if (type == "text") {
    VL_TRY(const std::string_view text, args::req_str(args, "text"));
    contents = std::string(text);
    kind.emplace(text_kind(at, contents));
  } else if (type == "date") {
    VL_TRY(contents, date_text(session, args));
    kind.emplace(text_kind(at, contents));
  } else if (is_signature(type)) {
    VL_TRY(const std::string_view text, args::req_str(args, "text"));
    const double height =
        type == "initials" ? engine::signature_image::kInitialsHeight : engine::signature_image::kSignatureHeight;
    // The page rotation is passed so that the signature can be drawn to suit a turned page.
    // Contents stay empty here and for marks: only typed text and dates carry their text as the
    // comment's contents.
    kind = engine::signature_image::typed_signature(at, text, height, geometry.rotation);
    if (!kind) return base::err(ToolError::invalid_argument(std::string(kNothingToDraw)));
  } else if (const auto mark = mark_of(type)) {
    kind.emplace(K::Mark{*mark, annot::fill_mark_rect(*mark, at)});
  } else {
    return base::err(ToolError::invalid_argument("unknown type " + std::string(type)));
  }
  // Taken from the finished kind, so each type gets its own default look instead of one shared by
  // all.
  const annot::AnnotStyle look = kind->default_style();
  return session.apply_edit(
      args, engine::AddComment{annot::NewAnnotation{look, std::move(contents), std::move(author), *kind, page}});
}

// Sets what is given and reports the resulting settings, so a call without arguments is a plain
// query. The format is validated before the language is changed: with a good language and a
// malformed format, neither setting moves.
JsonResult fill_sign_date_format(Session& session, const Json& args) {
  VL_TRY(const std::optional<std::string_view> format, args::opt_str(args, "format"));
  VL_TRY(const std::optional<std::string_view> language, args::opt_str(args, "language"));
  if (format) {
    const auto checked = dates::validate_format(*format);
    if (!checked.ok()) return base::err(ToolError::invalid_argument(checked.error()));
  }
  engine::Engine& engine = session.engine();
  if (language) {
    // "auto" in any letter case, with or without blanks around it, clears the chosen language by
    // passing an empty optional. Other values are handed over as given, untrimmed.
    const bool automatic = base::equals_ignoring_ascii_case(trimmed(*language), "auto");
    const auto set = engine.set_date_language(automatic ? std::nullopt : language);
    if (!set.ok()) return base::err(ToolError::invalid_argument(set.error()));
  }
  if (format) {
    const auto set = engine.set_date_format(*format);
    if (!set.ok()) return base::err(ToolError::invalid_argument(set.error()));
  }
  // The sample is made after both setters, so it shows the date as the new settings write it.
  auto today = engine.format_now();
  if (!today.ok()) return base::err(ToolError::msg(today.error()));
  Json languages = Json::array();
  for (const dates::DateLanguage& l : dates::kLanguages) languages.push_back(Json{{"code", l.code}, {"name", l.name}});
  Json presets = Json::array();
  for (const char* preset : kPresets) presets.push_back(preset);
  // Must be computed before the return statement, where today's text is moved into the answer. It
  // lists the characters of the sample that cannot be encoded.
  const std::string unwritable = engine::unencodable_chars(today.value());
  // No chosen language is reported as "auto", the same word that clears it, so the reported value
  // can be passed back.
  return Json{{"format", engine.date_format()},    {"language", engine.date_language().value_or("auto")},
              {"languages", std::move(languages)}, {"presets", std::move(presets)},
              {"today", std::move(today).value()}, {"unwritable", unwritable}};
}

}  // namespace vl::automation
