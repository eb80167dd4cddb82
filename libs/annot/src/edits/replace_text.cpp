// Replace Text: a strike-out over the selection and a caret holding the new
// wording.
#include <algorithm>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "annot/create.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// Set on the caret alone; the strike-out is marked through its IT entry instead.
constexpr std::string_view kReplaceSubject = "Replace Text";
// The caret's size follows the selection's height, within these bounds.
constexpr double kMinCaret = 4;
constexpr double kMaxCaret = 24;

// On the baseline at the right end of the quadrilateral.
Rect caret_rect(const Quad& q) {
  // The extremes are taken over all four corners, so the result doesn't depend on the order in
  // which the quad lists them.
  const double right = std::max({q[0], q[2], q[4], q[6]});
  const double bottom = std::min({q[1], q[3], q[5], q[7]});
  const double top = std::max({q[1], q[3], q[5], q[7]});
  // A selection 20 high gives a caret of 12; one 5 high gives 3, raised to 4; one 50 high gives
  // 30, cut to 24.
  const double m = std::clamp((top - bottom) * 0.6, kMinCaret, kMaxCaret);
  // An m by m square centred on the right edge, with 0.6 m of it below the bottom. For right 100,
  // bottom 200 and m 12 it is 94, 192.8, 106, 204.8.
  return {right - 0.5 * m, bottom - 0.6 * m, right + 0.5 * m, bottom + 0.4 * m};
}

}  // namespace

// The strike-out comes first because the caret has to point at its object. The index returned is
// the strike-out's, not the caret's.
base::Result<std::uint64_t, Error> replace_text(cos::Document& document, std::uint64_t page,
                                                std::span<const Quad> quads, std::string_view replacement,
                                                std::string_view author, const AnnotStyle& strike_style,
                                                const AnnotStyle& caret_style, const EditStamp& stamp) {
  // Also guards quads.back() below, which needs at least one quad.
  if (quads.empty()) return base::err(Error::invalid("select the text to replace first"));
  const NewAnnotation strike{strike_style, "", std::string(author),
                             AnnotKind::TextMarkup{TextMarkupKind::Strikethrough, {quads.begin(), quads.end()}}, page};
  VL_TRY(const std::uint64_t strike_index, create_annotation(document, strike, stamp));
  // Creation gives an index on the page, while dictionary updates need the object number and
  // generation.
  VL_TRY(const AnnotationAddress strike_address, annotation_id(document, page, strike_index));
  VL_CHECK(document.update_dictionary(
      strike_address.annotation.number, strike_address.annotation.generation,
      [](cos::Dictionary& dict) { dict.set(names::kIT, cos::Object::name(names::kStrikeOutTextEdit)); }));

  // With a selection over several lines the caret goes to the last quad, so the caller's quad
  // order decides where it lands.
  const NewAnnotation caret{caret_style, std::string(replacement), std::string(author),
                            AnnotKind::InsertedText{caret_rect(quads.back())}, page};
  VL_TRY(const std::uint64_t caret_index, create_annotation(document, caret, stamp));
  VL_TRY(const AnnotationAddress caret_address, annotation_id(document, page, caret_index));
  VL_CHECK(document.update_dictionary(caret_address.annotation.number, caret_address.annotation.generation,
                                      [&](cos::Dictionary& dict) {
                                        dict.set(names::kIRT, cos::Object(strike_address.annotation));
                                        // With RT set to Group, viewers treat caret and strike-out
                                        // as one comment; IRT alone would make the caret an
                                        // ordinary reply.
                                        dict.set(names::kRT, cos::Object::name(names::kGroup));
                                        dict.set(names::kSubj, cos::Object(cos::PdfString::from_text(kReplaceSubject)));
                                      }));
  return strike_index;
}

}  // namespace vl::annot
