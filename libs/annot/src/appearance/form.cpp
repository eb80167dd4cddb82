/*
 * Builds the dictionaries that surround drawn content. form_xobject packs content and resources
 * into the final stream, and the other functions fill resources with entries whose names, GS0 and
 * Helv, the content operators use; a name changed on one side only would no longer resolve.
 */
#include "appearance/form.hpp"

#include "base/bytes.hpp"
#include "cos/names.hpp"

namespace vl::annot::appearance {

namespace names = cos::names;

// Takes resources by value and moves them into the stream's dictionary, so they are stored
// directly in it.
cos::Stream form_xobject(const cos::Rect& box, std::string_view content, cos::Dictionary resources,
                         const std::optional<content::Matrix>& matrix) {
  cos::Dictionary dict;
  dict.set(names::kType, cos::Object::name(names::kXObject));
  dict.set(names::kSubtype, cos::Object::name(names::kForm));
  dict.set(names::kFormType, cos::Object(1));
  dict.set(names::kBBox, cos::Object(cos::Object::Array{cos::Object(box.x0), cos::Object(box.y0), cos::Object(box.x1),
                                                        cos::Object(box.y1)}));
  dict.set(names::kResources, cos::Object(std::move(resources)));
  if (matrix) {
    dict.set(names::kMatrix,
             cos::Object(cos::Object::Array{cos::Object(matrix->a), cos::Object(matrix->b), cos::Object(matrix->c),
                                            cos::Object(matrix->d), cos::Object(matrix->e), cos::Object(matrix->f)}));
  }
  return cos::Stream::new_compressed(std::move(dict), base::as_bytes(content));
}

std::optional<cos::Dictionary> opacity_resources(double opacity, bool highlight) {
  // Opaque annotations need no graphics state, but a highlight does even at opacity 1, to carry
  // its blend mode.
  if (opacity >= 1 && !highlight) return std::nullopt;
  cos::Dictionary state;
  state.set(names::kType, cos::Object::name(names::kExtGState));
  if (highlight) state.set(names::kBM, cos::Object::name(names::kMultiply));
  state.set(names::kCA, cos::Object(opacity));
  // CA governs strokes and ca governs fills and text, so both are set to fade the whole drawing
  // evenly.
  state.set(names::kca, cos::Object(opacity));
  cos::Dictionary resources;
  resources.set(names::kGS0, cos::Object(std::move(state)));
  // This is the value for the ExtGState key, not a complete resource dictionary; build_appearance
  // stores it under that key.
  return resources;
}

cos::Object type1_font_dict(std::string_view base_font) {
  cos::Dictionary font;
  font.set(names::kType, cos::Object::name(names::kFont));
  font.set(names::kSubtype, cos::Object::name(names::kType1));
  font.set(names::kBaseFont, cos::Object::name(base_font));
  // Must match the encoding append_text_literal writes, or character codes would show the wrong
  // glyphs.
  font.set(names::kEncoding, cos::Object::name(names::kWinAnsiEncoding));
  return cos::Object(std::move(font));
}

void set_helvetica_font(cos::Dictionary& resources) {
  cos::Dictionary fonts;
  fonts.set(names::kHelv, type1_font_dict(names::kHelvetica));
  // Replaces a Font entry already in resources rather than merging with it.
  resources.set(names::kFont, cos::Object(std::move(fonts)));
}

}  // namespace vl::annot::appearance
