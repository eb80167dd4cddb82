/*
 * Finds the dictionaries once, then answers questions from them. find() picks the dictionary that
 * holds the descriptor and reads the flags from it; query(), embeds_program() and symbolic() work
 * on that result, so they give empty or false answers for descriptor data that was not found.
 */
#include "font_dictionaries.hpp"

#include "cos/names.hpp"
#include "font_values.hpp"

namespace vl::fonts::detail {

namespace names = cos::names;

namespace {

// Descriptor flag bits.
constexpr std::uint32_t kSymbolicFlag = 1u << 2;
constexpr std::uint32_t kNonsymbolicFlag = 1u << 5;

}  // namespace

FontDictionaries FontDictionaries::find(const cos::Document& document, const cos::Dictionary& font,
                                        const PdfFont& pdf_font) {
  FontDictionaries out;
  cos::Resolved<cos::Dictionary> holder_dict(font);
  if (pdf_font.composite()) {
    const auto descendants = cos::array(document, font, names::kDescendantFonts);
    if (descendants && !descendants->empty()) {
      out.cid_font = font_dictionary(document, cos::Resolved<cos::Object>(descendants, &descendants->front()));
    }
    // A composite font without a usable descendant leaves this empty, so it gets no descriptor and
    // its flags stay 0; the outer font is not searched instead.
    holder_dict = out.cid_font;
  }
  if (holder_dict) out.descriptor = font_dictionary(document, holder_dict, names::kFontDescriptor);
  if (out.descriptor) out.flags = clamp_u32(cos::number(document, out.descriptor, names::kFlags).value_or(0));
  return out;
}

FontQuery FontDictionaries::query(const cos::Document& document, const PdfFont& pdf_font) const {
  FontQuery q;
  q.name = pdf_font.base_font();
  // Drops the subset tag, six letters and a plus sign: "ABCDEF+Helvetica" becomes "Helvetica".
  if (pdf_font.subset()) q.name.erase(0, 7);
  q.flags = flags;
  if (descriptor) q.weight = cos::number(document, descriptor, names::kFontWeight).value_or(0);
  q.bold = pdf_font.bold();
  q.italic = pdf_font.italic();
  q.composite = pdf_font.composite();
  if (cid_font) {
    if (const auto dict = font_dictionary(document, cid_font, names::kCIDSystemInfo)) {
      q.registry = string_text(document, *dict, names::kRegistry);
      q.ordering = string_text(document, *dict, names::kOrdering);
    }
  }
  return q;
}

bool FontDictionaries::embeds_program(const cos::Document& document) const {
  if (!descriptor) return false;
  for (const std::string_view key : kProgramKeys) {
    if (cos::stream(document, descriptor, key)) return true;
  }
  return false;
}

// Flags 4 give true; 32 gives false, and so does the contradictory 36, which has both bits.
bool FontDictionaries::symbolic() const { return (flags & kSymbolicFlag) != 0 && (flags & kNonsymbolicFlag) == 0; }

}  // namespace vl::fonts::detail
