/*
 * Picks the face that stands in for a font the document does not embed. resolve_builtin_font tries
 * the CJK route first, which answers only for four Adobe character collections, and sends the rest
 * through choose_urw, urw_stem and standard_face: from name or flags to a family, from family and
 * style to a stem, from stem to an entry of the URW table. A stem absent from the table falls back
 * to NimbusSans-Regular. The matching in choose_urw and japanese_face works on normalised names,
 * so fragments must be written in lower-case letters and digits, without spaces or hyphens.
 */
#include "substitute_faces.hpp"

#include <array>
#include <utility>

#include "opentype_table.hpp"

namespace vl::fonts::detail {

namespace {

// Descriptor flag bits.
constexpr std::uint32_t kFixedPitchFlag = 1u << 0;
constexpr std::uint32_t kSerifFlag = 1u << 1;
// A CJK font counts as bold above this weight.
constexpr double kBoldWeight = 599;

// Name fragments (normalised) and the family they select, the more
// specific first: the first fragment the name contains wins.
constexpr std::pair<std::string_view, UrwFamily> kNameFamilies[] = {
    {"zapfdingbats", UrwFamily::Dingbats},
    {"dingbats", UrwFamily::Dingbats},
    {"zapfchancery", UrwFamily::Chancery},
    {"symbol", UrwFamily::Symbol},
    {"helveticanarrow", UrwFamily::SansNarrow},
    {"arialnarrow", UrwFamily::SansNarrow},
    {"nimbussansnarrow", UrwFamily::SansNarrow},
    {"courier", UrwFamily::Mono},
    {"nimbusmono", UrwFamily::Mono},
    {"helvetica", UrwFamily::Sans},
    {"arial", UrwFamily::Sans},
    {"nimbussans", UrwFamily::Sans},
    {"timesnewroman", UrwFamily::Serif},
    {"times", UrwFamily::Serif},
    {"nimbusroman", UrwFamily::Serif},
    {"bookman", UrwFamily::Bookman},
    {"centuryschoolbook", UrwFamily::Schoolbook},
    {"newcenturyschlbk", UrwFamily::Schoolbook},
    {"palatino", UrwFamily::Palatino},
    {"bookantiqua", UrwFamily::Palatino},
    {"avantgarde", UrwFamily::AvantGarde},
    {"centurygothic", UrwFamily::AvantGarde},
    // TeX's Computer Modern: typewriter, sans serif, then the roman faces.
    {"cmtt", UrwFamily::Mono},
    {"cmss", UrwFamily::Sans},
    {"cmr", UrwFamily::Serif},
    {"cmbx", UrwFamily::Serif},
    {"cmti", UrwFamily::Serif},
    // Generic words of family names.
    {"mono", UrwFamily::Mono},
    {"consol", UrwFamily::Mono},
    {"typewriter", UrwFamily::Mono},
    {"narrow", UrwFamily::SansNarrow},
    {"sans", UrwFamily::Sans},
    {"grotesk", UrwFamily::Sans},
    {"gothic", UrwFamily::Sans},
    {"verdana", UrwFamily::Sans},
    {"tahoma", UrwFamily::Sans},
    {"calibri", UrwFamily::Sans},
    {"serif", UrwFamily::Serif},
    {"roman", UrwFamily::Serif},
    {"georgia", UrwFamily::Serif},
    {"garamond", UrwFamily::Serif},
    {"cambria", UrwFamily::Serif},
    {"minion", UrwFamily::Serif},
    {"goudy", UrwFamily::Serif},
    {"bodoni", UrwFamily::Serif},
    {"caslon", UrwFamily::Serif},
    {"baskerville", UrwFamily::Serif},
    {"didot", UrwFamily::Serif},
    {"charter", UrwFamily::Serif},
    {"utopia", UrwFamily::Serif},
    {"constantia", UrwFamily::Serif},
    {"century", UrwFamily::Schoolbook},
};

// Stems by family (in UrwFamily order): regular, bold, italic, bold italic.
using Styles = std::array<std::string_view, 4>;
// urw_stem casts the UrwFamily value to a row index, so the rows must keep the enum's order and a
// new family needs its row at the same position. Families with a single face repeat its stem in
// all four columns, so that any style index still finds it.
constexpr std::array<Styles, 11> kFamilyStems = {{
    {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic", "NimbusSans-BoldItalic"},
    {"NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic", "NimbusRoman-BoldItalic"},
    {"NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic", "NimbusMonoPS-BoldItalic"},
    {"StandardSymbolsPS", "StandardSymbolsPS", "StandardSymbolsPS", "StandardSymbolsPS"},
    {"D050000L", "D050000L", "D050000L", "D050000L"},
    {"NimbusSansNarrow-Regular", "NimbusSansNarrow-Bold", "NimbusSansNarrow-Oblique", "NimbusSansNarrow-BoldOblique"},
    {"URWBookman-Light", "URWBookman-Demi", "URWBookman-LightItalic", "URWBookman-DemiItalic"},
    {"C059-Roman", "C059-Bold", "C059-Italic", "C059-BdIta"},
    {"P052-Roman", "P052-Bold", "P052-Italic", "P052-BoldItalic"},
    {"URWGothic-Book", "URWGothic-Demi", "URWGothic-BookOblique", "URWGothic-DemiOblique"},
    {"Z003-MediumItalic", "Z003-MediumItalic", "Z003-MediumItalic", "Z003-MediumItalic"},
}};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Carries the face's index along with its data, because a font collection holds several faces in
// one block of bytes and the data alone would not say which one is meant.
ResolvedFace resolved_face(const Face& face, std::string name) {
  return ResolvedFace{face.data(), nullptr, face.index(), std::move(name)};
}

// The Japanese style: Mincho for names with "min", Gothic for Gothic names
// and sans-serif fonts, else Mincho.
const Face* japanese_face(const FontQuery& query) {
  const std::string name = normalised_font_name(query.name);
  bool gothic = false;
  // A name with "min" stays Mincho whatever else it contains and whatever the flags say. Otherwise
  // a missing serif flag or one of the words is enough for Gothic: "HeiseiKakuGo-W5" becomes
  // "heiseikakugow5", contains "kaku" and is Gothic even with the serif flag set.
  if (!contains(name, "min")) {
    gothic = (query.flags & kSerifFlag) == 0;
    for (const std::string_view word : {"goth", "kakugo", "kozgo", "kaku", "maru"}) {
      gothic = gothic || contains(name, word);
    }
  }
  // The comparison is strict: weight 599 is not bold, 600 is. Bold is passed on only together with
  // Gothic, so a bold Mincho query asks for the same list as a regular one.
  const bool bold = query.bold || query.weight > kBoldWeight;
  const auto list = japanese_fallback(!gothic, gothic && bold);
  return list.empty() ? nullptr : list.front();
}

}  // namespace

// The table is built on the first call. The initialisation of a local static runs once even when
// several threads arrive together, and later calls only read it.
std::span<const Face> standard_faces() {
  // Never destroyed: a render worker left running on a page that never
  // ends may still read it while the process exits.
  static const std::vector<Face>* const kTable = [] {
    auto* made = new std::vector<Face>;
    std::vector<Face>& table = *made;
#include "standard_faces.inc"
    return made;
  }();
  return *kTable;
}

// Exact, case-sensitive match on the stem, or null. The pointer refers to an element of the table,
// which is constant once built and never freed, so callers may keep it.
const Face* standard_face(std::string_view stem) {
  for (const Face& face : standard_faces()) {
    if (face.family() == stem) return &face;
  }
  return nullptr;
}

// "ABCDEF+Times New-Roman" gives "timesnewroman". Bytes outside ASCII letters and digits are
// dropped, so a name written wholly in another script becomes empty, matches no fragment and
// leaves the choice to the flags.
std::string normalised_font_name(std::string_view name) {
  // The length test leaves at least one character after the tag: a name that is just "ABCDEF+" has
  // seven and is kept whole.
  if (name.size() > 7 && name[6] == '+') name.remove_prefix(7);
  std::string out;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    }
  }
  return out;
}

// Table order decides between overlapping fragments: "CenturyGothic" reaches "centurygothic" and
// gets AvantGarde before "gothic" could make it Sans, and "SansSerif" meets "sans" before "serif".
// Moving a general word up would change such results.
UrwChoice choose_urw(const FontQuery& query) {
  UrwChoice choice{UrwFamily::Sans, query.bold, query.italic};
  const std::string name = normalised_font_name(query.name);
  for (const auto& [fragment, family] : kNameFamilies) {
    if (contains(name, fragment)) {
      choice.family = family;
      return choice;
    }
  }
  // Reached only when no fragment matched. Fixed pitch is tested before serif, so a font with both
  // flags becomes Mono; one with neither keeps the initial Sans.
  if ((query.flags & kFixedPitchFlag) != 0) {
    choice.family = UrwFamily::Mono;
  } else if ((query.flags & kSerifFlag) != 0) {
    choice.family = UrwFamily::Serif;
  }
  return choice;
}

bool reads_standard_encoding(UrwFamily family) { return family != UrwFamily::Symbol && family != UrwFamily::Dingbats; }

// Bold adds 1 and italic adds 2, which matches the column order of Styles: italic alone is column
// 2, bold italic column 3.
std::string_view urw_stem(const UrwChoice& choice) {
  const Styles& stems = kFamilyStems[static_cast<std::size_t>(choice.family)];
  return stems[(choice.bold ? 1 : 0) + (choice.italic ? 2 : 0)];
}

std::optional<ResolvedFace> cjk_substitute(const FontQuery& query) {
  // A query that gets no answer here, for its registry, its ordering or a lack of faces, goes on
  // to the URW choice in resolve_builtin_font.
  if (query.registry != "Adobe") return std::nullopt;
  const Face* face = nullptr;
  if (query.ordering == "Japan1") {
    face = japanese_face(query);
  } else if (query.ordering == "GB1" || query.ordering == "CNS1" || query.ordering == "Korea1") {
    const auto list = cjk_faces(query.ordering != "Korea1");
    face = list.empty() ? nullptr : list.front();
  }
  if (!face) return std::nullopt;
  return resolved_face(*face, face_name(*face));
}

}  // namespace vl::fonts::detail

namespace vl::fonts {

std::optional<ResolvedFace> resolve_builtin_font(const FontQuery& query) {
  if (auto cjk = detail::cjk_substitute(query)) return cjk;
  const std::string_view stem = detail::urw_stem(detail::choose_urw(query));
  const Face* face = detail::standard_face(stem);
  // SubstituteWidths repeats this stem choice and this fallback to find its metrics; a change on
  // one side alone would give widths of a face other than the one drawn.
  if (!face) face = detail::standard_face("NimbusSans-Regular");
  if (!face || face->data().empty()) return std::nullopt;
  // An OpenType face stands in as its bare CFF program: glyph names and the
  // built-in encoding then select glyphs as in the Type 1 file it was made
  // from, and FreeType opens it some twenty times faster than that file.
  const base::ByteSpan data = detail::opentype_table(face->data(), "CFF ").value_or(face->data());
  // The index is 0 because a bare CFF table is no collection; the name stays that of the table's
  // face, also after the fallback.
  return ResolvedFace{data, nullptr, 0, face->family()};
}

// Unlike choose_urw this compares the whole name, with case and punctuation: "ABCDEF+Helvetica" is
// accepted, "Arial" and "Helvetica,Bold" are not.
bool is_standard_font(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kStandard = {
      "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
      "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
      "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
      "Symbol",      "ZapfDingbats"};
  if (name.size() > 7 && name[6] == '+') name.remove_prefix(7);
  for (const std::string_view standard : kStandard) {
    if (name == standard) return true;
  }
  return false;
}

}  // namespace vl::fonts
