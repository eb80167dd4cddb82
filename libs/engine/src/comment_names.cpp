/*
 * Supplies two sets of display names for comments. One goes from the typed kind of an annotation
 * to a lower-case phrase through a visitor; the other goes from the subtype and intent strings of
 * a listed comment to a capitalised label through lookup tables. The tables are constant and
 * searched from the top, and a subtype they lack is shown as it stands.
 */
#include "engine/comment_names.hpp"

#include <array>
#include <utility>

#include "base/overloaded.hpp"
#include "cos/names.hpp"

namespace vl::engine {

namespace names = cos::names;

namespace {

// By annot::TextMarkupKind.
constexpr std::array<std::string_view, 4> kMarkupNames = {"highlight", "underline", "strikethrough",
                                                          "squiggly underline"};
// By annot::FillSignMark.
constexpr std::array<std::string_view, 4> kMarkNames = {"checkmark", "cross", "dot", "line"};

// Pairs of subtype and label. The order is free, as lookup compares names and does not index by
// position.
constexpr std::pair<std::string_view, std::string_view> kSubtypeNames[] = {
    {names::kText, "Sticky Note"},
    {names::kFreeText, "Text Box"},
    {names::kHighlight, "Highlight"},
    {names::kUnderline, "Underline"},
    {names::kStrikeOut, "Strikethrough"},
    {names::kSquiggly, "Squiggly"},
    {names::kSquare, "Rectangle"},
    {names::kCircle, "Oval"},
    {names::kLine, "Line"},
    {names::kInk, "Pencil"},
    {names::kPolygon, "Polygon"},
    {names::kPolyLine, "Polygonal Line"},
    {names::kStamp, "Stamp"},
    {names::kCaret, "Inserted Text"},
    {names::kFileAttachment, "File Attachment"},
    {"Sound", "Sound"},
    {names::kRedact, "Redaction"},
};

// Intents that deserve a more exact label than their subtype gives; they are looked up before the
// table above.
constexpr std::pair<std::string_view, std::string_view> kIntentNames[] = {
    {names::kFreeTextCallout, "Callout"},
    {names::kPolygonCloud, "Cloud"},
    {names::kFreeTextTypeWriter, "Typewriter"},
};

}  // namespace

// The returned view points at a string literal, so it stays valid after the kind is gone.
std::string_view comment_kind_name(const annot::AnnotKind& kind) {
  using K = annot::AnnotKind;
  // std::visit needs one return type from all the lambdas, hence the explicit string_view on those
  // returning literals. The generic lambda at the end takes whatever has no lambda of its own, so
  // a new kind would be called "signature" until it gets one.
  return std::visit(base::Overloaded{
                        [](const K::Note&) -> std::string_view { return "sticky note"; },
                        [](const K::TextMarkup& k) { return kMarkupNames[static_cast<std::size_t>(k.markup)]; },
                        [](const K::Rectangle&) -> std::string_view { return "rectangle"; },
                        [](const K::Oval&) -> std::string_view { return "oval"; },
                        [](const K::Line& k) -> std::string_view {
                          // Only a plain start with an open arrow at the end counts: None and
                          // OpenArrow give "arrow", while OpenArrow at both ends gives "line".
                          const bool arrow =
                              k.start == annot::LineEnding::None && k.end == annot::LineEnding::OpenArrow;
                          return arrow ? "arrow" : "line";
                        },
                        [](const K::Pencil&) -> std::string_view { return "drawing"; },
                        [](const K::TextBox&) -> std::string_view { return "text box"; },
                        [](const K::Typewriter&) -> std::string_view { return "text"; },
                        [](const K::Mark& k) { return kMarkNames[static_cast<std::size_t>(k.mark)]; },
                        [](const K::DynamicStamp&) -> std::string_view { return "stamp"; },
                        [](const K::PictureStamp&) -> std::string_view { return "stamp"; },
                        [](const K::Redact&) -> std::string_view { return "redaction mark"; },
                        [](const K::Polygon& k) -> std::string_view { return k.cloud ? "cloud" : "polygon"; },
                        [](const K::PolyLine&) -> std::string_view { return "connected lines"; },
                        [](const K::Callout&) -> std::string_view { return "callout"; },
                        [](const K::InsertedText&) -> std::string_view { return "inserted text"; },
                        [](const K::FileAttachment&) -> std::string_view { return "file attachment"; },
                        // Drawn and typed signatures alike.
                        [](const auto&) -> std::string_view { return "signature"; },
                    },
                    kind.value());
}

// Returns an owned string because the fallback copies the caller's text: "Sound" is found in the
// table, whereas an unlisted "Foo" comes back as "Foo".
std::string subtype_name(std::string_view subtype) {
  for (const auto& [name, text] : kSubtypeNames) {
    if (name == subtype) return std::string(text);
  }
  return std::string(subtype);
}

// The intent wins over the subtype: a comment with the callout intent is a "Callout" even if its
// subtype alone would read "Text Box". A missing or unlisted intent falls through to the subtype.
std::string comment_type_name(const render::inspect::AnnotationInfo& comment) {
  if (comment.intent) {
    for (const auto& [intent, text] : kIntentNames) {
      if (intent == *comment.intent) return std::string(text);
    }
  }
  return subtype_name(comment.subtype);
}

}  // namespace vl::engine
