/*
 * Carries out edits of page content by changing the working document in place through the page
 * editing library. The edit's type picks the overload; most overloads make one library call and
 * hand its outcome to a shared helper that keeps only success or the error. Edits that bring a
 * picture store it first and then refer to it by its object id. The flattening edits share a
 * second helper, which asks for a full rewrite and reports what could not be drawn. An error can
 * come after an earlier step has already changed the document, and no handler here undoes that
 * step.
 */
#include "content_handlers.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

#include "annot/comment_list.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/counted.hpp"
#include "fonts/text_fonts.hpp"
#include "forms/read_fields.hpp"
#include "forms/viewer_appearances.hpp"
#include "forms/widget_state.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "ocr/text_layer.hpp"

namespace vl::engine::detail {
namespace {

// Drops the library's success value, whatever its type, so it suits edits with nothing to tell.
// Handlers that add notes, a warning or a rewrite build their own result instead.
template <typename T>
Handled done(base::Result<T, edit::Error> result) {
  if (!result.ok()) return base::err(EngineError(std::move(result).error()));
  return DispatchResult{};
}

// A page or item index past the word size names nothing.
std::size_t word(std::uint64_t v) {
  // Clamped because a plain cast would wrap: with a 32-bit size_t, 4294967297 would become 1 and
  // name a real page, while here it becomes 4294967295. With a 64-bit size_t the value passes
  // through unchanged.
  return v > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                     : static_cast<std::size_t>(v);
}

// A picture's natural size (a pixel a point) centred on the displayed page,
// shrunk to at most this share of it either way, never enlarged.
constexpr double kLargestShare = 0.8;

edit::added::Rect natural_place(std::pair<double, double> page, const edit::PlacedArtwork& picture) {
  const auto [width, height] = page;
  // At least 1 either way, so a picture of zero width or height causes no division by zero below.
  const double w = std::max(picture.width, 1.0);
  const double h = std::max(picture.height, 1.0);
  // One factor for both sides keeps the proportions. A 1200 by 400 picture on a 600 by 800 page
  // gets min(480/1200, 640/400, 1) = 0.4, so it is drawn 480 by 160 in the rectangle 60, 320, 540,
  // 480.
  const double s = std::min({kLargestShare * width / w, kLargestShare * height / h, 1.0});
  return {(width - w * s) / 2, (height - h * s) / 2, (width + w * s) / 2, (height + h * s) / 2};
}

std::vector<std::uint64_t> every_page(const cos::Document& document) {
  // Zero-based indexes in page order: three pages give 0, 1, 2, and a document without pages gives
  // an empty list.
  std::vector<std::uint64_t> every(model::pages(document).size());
  std::iota(every.begin(), every.end(), std::uint64_t{0});
  return every;
}

// Widgets without a normal appearance get one from their field's value
// first, so flattening draws what the form shows instead of keeping them.
// A field whose appearance cannot be built stays as it is, and flattening
// counts its widgets among those kept.
void build_missing_appearances(cos::Document& working) {
  for (const forms::Field& field : forms::read_fields(working)) {
    // One widget without an appearance is enough, since the refresh below goes by field name and
    // not by single widget.
    const bool missing = std::any_of(field.widgets.begin(), field.widgets.end(), [&](const forms::Widget& widget) {
      const cos::Object reference(widget.id);
      const cos::Resolved<cos::Dictionary> dict = cos::dictionary(working, cos::Resolved<cos::Object>(reference));
      const cos::Resolved<cos::Dictionary> appearance =
          dict ? cos::dictionary(working, dict, cos::names::kAP) : cos::Resolved<cos::Dictionary>();
      // Missing means no /AP dictionary, or one whose /N resolves to null. A widget that does not
      // resolve to a dictionary is not counted, as there is nothing to hang an appearance on.
      return dict && (!appearance || cos::resolve(working, appearance, cos::names::kN)->is_null());
    });
    if (missing) (void)forms::refresh_field_appearance(working, field.name);
  }
}

// Takes the outcome of either flattening call. Annotations that were kept do not make the edit
// fail; they are told as a warning on the document itself, not in the result's notes.
Handled flattened(cos::Document& working, base::Result<edit::FlattenOutcome, edit::Error> outcome) {
  if (!outcome.ok()) return base::err(EngineError(std::move(outcome).error()));
  if (outcome->kept > 0) {
    // The noun and verb change together: "1 annotation has no appearance ..." but "2 annotations
    // have no appearance ...".
    working.add_warning(std::to_string(outcome->kept) + (outcome->kept == 1 ? " annotation has" : " annotations have") +
                        " no appearance that can be drawn and stayed on the page");
  }
  // The flattened annotations' objects, their texts and values in them,
  // would stay in an appended update.
  return DispatchResult{.full_rewrite = true, .notes = {}, .form_import = std::nullopt};
}

// The comments (replies aside) and the form fields of the document.
std::pair<std::size_t, std::size_t> flattenable(const cos::Document& working) {
  const std::vector<annot::CommentEntry> comments = annot::list_comments(working);
  // A thread counts once through the comment that starts it, so a comment with two replies adds 1
  // and not 3.
  const auto threads = std::count_if(comments.begin(), comments.end(),
                                     [](const annot::CommentEntry& c) { return !c.in_reply_to.has_value(); });
  return {static_cast<std::size_t>(threads), forms::read_fields(working).size()};
}

// "Flattened 5 fields; the next save writes the file anew": what the
// document lost of each kind the edit flattens. A signed document's save
// stays incremental, and the save notice says what that leaves readable.
std::string flatten_note(const Flatten& edit, bool signed_document, std::pair<std::size_t, std::size_t> before,
                         std::pair<std::size_t, std::size_t> after) {
  // The counts are unsigned, so a plain subtraction would wrap to a huge number if the later count
  // were larger; 3 before and 5 after gives 0.
  const auto gone = [](std::size_t from, std::size_t to) { return from > to ? from - to : 0; };
  std::string what;
  if (edit.comments) what = counted(gone(before.first, after.first), "comment", "comments");
  if (edit.fields) {
    // Joined with " and " only when comments were named first. Counts of 4 comments and 5 fields
    // before, 1 and 0 after, read "3 comments and 5 fields"; whatever stayed is still in the
    // second count and so is not claimed as flattened.
    what += (what.empty() ? "" : " and ") + counted(gone(before.second, after.second), "field", "fields");
  }
  return "Flattened " + what + (signed_document ? "" : "; the next save writes the file anew");
}

}  // namespace

Handled apply_edit(cos::Document& working, const HeaderFooter& edit, EditContext& context) {
  // The day comes from the context and not from a clock read here, so the printed date is the one
  // the caller settled on.
  const edit::Date today{context.today.year, context.today.month, context.today.day};
  return done(edit::add_header_footer(working, edit.pages, edit.options, edit.update, today));
}

Handled apply_edit(cos::Document& working, const Watermark& edit, EditContext&) {
  // A copy, because the edit is const and the stored picture's image has to be put into the
  // options. Without a picture the options go on as they came.
  edit::WatermarkOptions options = edit.options;
  if (edit.picture) {
    VL_TRY(options.image, load_picture(working, *edit.picture));
  }
  return done(edit::add_watermark(working, edit.pages, options, edit.update));
}

Handled apply_edit(cos::Document& working, const Background& edit, EditContext&) {
  edit::BackgroundOptions options = edit.options;
  if (edit.picture) {
    // Loaded before the background is added, so a picture that fails to load ends the edit with
    // the pages not yet touched.
    VL_TRY(options.image, load_picture(working, *edit.picture));
  }
  return done(edit::add_background(working, edit.pages, options, edit.update));
}

Handled apply_edit(cos::Document& working, const RemovePageDecoration& edit, EditContext&) {
  const std::vector<std::uint64_t> every = every_page(working);
  auto removed = edit::remove_decorations(working, every, edit.kind);
  if (!removed.ok()) return base::err(EngineError(std::move(removed).error()));
  // A count of zero is an error and not a success without effect. Pages without the decoration do
  // no harm as long as one page had it.
  if (*removed == 0) return base::err(EngineError(edit::Error::message("there is nothing to remove")));
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const RecognizeText& edit, EditContext&) {
  // Letters outside WinAnsiEncoding get subsets of installed faces, embedded
  // for this page's words.
  const fonts::TextFonts text_fonts(working, vl::ocr::words_text(edit.words));
  // The same text_fonts must serve both calls: the layer's text is written with the fonts it
  // chose, and layer_fonts hands over the fonts that text refers to.
  return done(edit::add_watermark_text(working, word(edit.page), "OCR", vl::ocr::text_layer(edit.words, text_fonts),
                                       vl::ocr::layer_fonts(text_fonts)));
}

Handled apply_edit(cos::Document& working, const AddText& edit, EditContext&) {
  return done(edit::added::add_item(working, word(edit.page), edit.item));
}

Handled apply_edit(cos::Document& working, const AddImage& edit, EditContext&) {
  const std::vector<model::Page> pages = model::pages(working);
  // Checked in 64 bits before pages is indexed further down, and before the picture is stored, so
  // a wrong page number adds nothing to the document.
  if (edit.page >= pages.size()) return base::err(EngineError(edit::Error::no_such_page(word(edit.page))));
  VL_TRY(const edit::PlacedArtwork picture, store_image(working, edit.picture_name, edit.picture));
  edit::added::Rect rect;
  if (edit.rect) {
    // A given rectangle is taken as it is, without centring or shrinking.
    rect = *edit.rect;
  } else {
    rect = natural_place(model::display_size(pages[edit.page].dictionary, working), picture);
  }
  return done(edit::added::add_item(working, word(edit.page), edit::added::ImageItem::with_image(rect, picture.id)));
}

Handled apply_edit(cos::Document& working, const ReplaceAddedImage& edit, EditContext&) {
  auto found = edit::added::find_added_item(working, word(edit.page), word(edit.index));
  // found is tested first because its item can be read only on success. A failed lookup of
  // whatever cause gives this same message.
  if (!found.ok() || found->item.image() == nullptr) {
    return base::err(EngineError(edit::Error::message("that item is not an image")));
  }
  // A copy of the present item, so its rectangle and other settings carry over and only the image
  // id changes.
  edit::added::ImageItem item = *found->item.image();
  VL_TRY(const edit::PlacedArtwork picture, store_image(working, edit.picture_name, edit.picture));
  item.image = picture.id;
  return done(edit::added::update_item(working, word(edit.page), word(edit.index), item));
}

Handled apply_edit(cos::Document& working, const EditAddedItem& edit, EditContext&) {
  return done(edit::added::update_item(working, word(edit.page), word(edit.index), edit.item));
}

Handled apply_edit(cos::Document& working, const DeleteAddedItem& edit, EditContext&) {
  return done(edit::added::delete_item(working, word(edit.page), word(edit.index)));
}

Handled apply_edit(cos::Document& working, const EditImage& edit, EditContext&) {
  namespace images = edit::images;
  auto listed = images::page_images(working, word(edit.page));
  if (!listed.ok()) return base::err(EngineError(std::move(listed).error()));
  // Compared as the full 64-bit value before the list is indexed, so no narrowing can turn a wrong
  // number into a valid one.
  if (edit.image >= listed->size()) {
    return base::err(EngineError(images::no_such_image(word(edit.page), word(edit.image))));
  }
  const images::ImageObject& image = (*listed)[edit.image];
  // Deleting is the starting value, and the branches below replace it for the other actions. A new
  // kind of action needs its own branch here, or it would run as a deletion.
  images::ImageEdit change = images::Delete{};
  if (const auto* move = std::get_if<ImageAction::Move>(&edit.action.value)) {
    // The transform is worked out from where the image lies now to the rectangle asked for, so it
    // depends on the list read above being current.
    change = images::Transform{images::rect_transform(image.rect, move->rect)};
  } else if (const auto* rotate = std::get_if<ImageAction::Rotate>(&edit.action.value)) {
    change = images::Transform{images::turn_flip_transform(image.rect, rotate->quarter_turns, false, false)};
  } else if (const auto* flip = std::get_if<ImageAction::Flip>(&edit.action.value)) {
    // Exactly one axis is flipped: horizontal true passes (true, false), and false passes (false,
    // true).
    change = images::Transform{images::turn_flip_transform(image.rect, 0, flip->horizontal, !flip->horizontal)};
  } else if (const auto* replace = std::get_if<ImageAction::Replace>(&edit.action.value)) {
    // Refused before the picture is stored.
    if (image.is_form) {
      return base::err(EngineError(edit::Error::message("grouped Form artwork cannot be replaced with a bitmap")));
    }
    VL_TRY(const edit::PlacedArtwork picture, store_image(working, replace->picture_name, replace->picture));
    change = images::Replace{picture.id};
  }
  return done(images::edit_image(working, word(edit.page), word(edit.image), change));
}

Handled apply_edit(cos::Document& working, const MoveObjects& edit, EditContext&) {
  return done(edit::objects::move_objects(working, word(edit.page), edit.objects, edit.dx, edit.dy));
}

Handled apply_edit(cos::Document& working, const EditTextLine& edit, EditContext&) {
  return done(edit::text::replace_line_text(working, word(edit.page), word(edit.line), edit.text));
}

// Told: the font chosen in place of the paragraph's own when no font or
// weight was asked for, and that the rewrapped text now runs over what is
// below it.
Handled apply_edit(cos::Document& working, const EditParagraph& edit, EditContext&) {
  auto edited = edit::text::edit_paragraph(working, word(edit.page), word(edit.paragraph), edit.text, edit.change);
  if (!edited.ok()) return base::err(EngineError(std::move(edited).error()));
  DispatchResult result;
  // A change that sets bold gets no font note, even when the library reports a font.
  if (edited->font && !edit.change.bold) {
    result.notes.push_back("The edited paragraph is set in " + *edited->font + " in place of its own font");
  }
  // The library's warnings follow the font note in their own order, and go into the result's notes
  // and not onto the document as flattening's do.
  result.notes.insert(result.notes.end(), edited->warnings.begin(), edited->warnings.end());
  return result;
}

// The order of steps matters: the form's appearances are settled first, then comments and fields
// are counted, then the pages are flattened, then the count is taken again for the note.
Handled apply_edit(cos::Document& working, const Flatten& edit, EditContext& context) {
  if (edit.fields) {
    // The values the viewer draws for the form become the page's, as shown.
    if (std::optional<cos::Document> shown = forms::with_viewer_appearances(working)) working = std::move(*shown);
    // Runs after the document may have been swapped for the one with the viewer's appearances, so
    // it fills only the widgets still left without one.
    build_missing_appearances(working);
  }
  // Has to be taken before flattening, which removes what is counted here; the note is the
  // difference from the second count below.
  const std::pair<std::size_t, std::size_t> before = flattenable(working);
  VL_TRY(DispatchResult result,
         flattened(working, edit::flatten_annotations_flags(working, every_page(working), edit.comments, edit.fields)));
  result.notes.push_back(flatten_note(edit, context.signed_document, before, flattenable(working)));
  return result;
}

Handled apply_edit(cos::Document& working, const FlattenFillSign&, EditContext&) {
  // Nothing is counted and no note is added here, but the full rewrite and the warning about kept
  // annotations still come from the shared helper.
  return flattened(working, edit::flatten_fill_sign(working, every_page(working)));
}

}  // namespace vl::engine::detail
