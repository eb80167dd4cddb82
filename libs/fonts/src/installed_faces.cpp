/*
 * Picks installed fonts that together cover a set of characters and reports the characters none of
 * them covers. Fontconfig sorts the candidates by preference, then each usable face in turn takes
 * the characters still left. A character therefore ends up either in exactly one face or in the
 * missing list.
 */
#include "fonts/installed_faces.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

#include "fontconfig_calls.hpp"

namespace vl::fonts {

namespace {

// Dereferences the loaded table without a check, so it may be used only after detail::fontconfig()
// has been found to hold one.
const detail::Fontconfig& fc() { return *detail::fontconfig(); }

struct PatternDeleter {
  void operator()(FcPattern* p) const { fc().FcPatternDestroy(p); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* c) const { fc().FcCharSetDestroy(c); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { fc().FcFontSetDestroy(s); }
};
struct ConfigDeleter {
  void operator()(FcConfig* c) const { fc().FcConfigDestroy(c); }
};

// Copies the text, because the value fontconfig hands out belongs to the pattern and dies with it.
// A missing property gives an empty string.
std::string text_of(FcPattern* pattern, const char* key) {
  FcChar8* value = nullptr;
  if (fc().FcPatternGetString(pattern, key, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

// Outlines a PDF can embed: TrueType (glyf) and CFF, not variable faces.
bool embeddable(FcPattern* pattern) {
  const std::string format = text_of(pattern, FC_FONTFORMAT);
  if (format != "TrueType" && format != "CFF") return false;
  FcBool variable = FcFalse;
  // A pattern that does not say whether it is variable counts as not variable.
  return fc().FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) != FcResultMatch || !variable;
}

// A private-use character means what its own font draws there: another
// font's glyph at that code (an icon font's pictogram) is another picture.
bool private_use(char32_t c) {
  // The upper two ranges stop at FFFD because the last two code points of each plane are
  // noncharacters.
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

}  // namespace

FaceChoice choose_installed_faces(std::span<const char32_t> chars) {
  std::vector<char32_t> wanted(chars.begin(), chars.end());
  std::sort(wanted.begin(), wanted.end());
  // unique drops only neighbouring duplicates, hence the sort before it.
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  FaceChoice choice;
  // Private-use characters are copied to missing before they are erased from wanted; the other
  // order would lose them.
  std::copy_if(wanted.begin(), wanted.end(), std::back_inserter(choice.missing), private_use);
  std::erase_if(wanted, private_use);
  if (wanted.empty()) return choice;
  // Adds to the private-use characters already in missing, so the result is sorted again.
  const auto all_missing = [&] {
    choice.missing.insert(choice.missing.end(), wanted.begin(), wanted.end());
    std::sort(choice.missing.begin(), choice.missing.end());
    return choice;
  };
  if (!detail::fontconfig()) return all_missing();
  // A configuration of its own (a few milliseconds to read the font
  // caches): one kept for the process would hold memory fontconfig reaches
  // only through its mapped cache files.
  const std::unique_ptr<FcConfig, ConfigDeleter> owned(fc().FcInitLoadConfigAndFonts());
  FcConfig* config = owned.get();
  std::unique_ptr<FcPattern, PatternDeleter> pattern(fc().FcPatternCreate());
  std::unique_ptr<FcCharSet, CharSetDeleter> needed(fc().FcCharSetCreate());
  if (config == nullptr || !pattern || !needed) return all_missing();
  for (const char32_t c : wanted) fc().FcCharSetAddChar(needed.get(), c);
  // The order is the order of preference: each family is appended after the ones before it.
  for (const char* family : {"DejaVu Sans", "Noto Sans", "sans-serif"}) {
    fc().FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  fc().FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  fc().FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  fc().FcPatternAddCharSet(pattern.get(), FC_CHARSET, needed.get());
  // Both substitutions must come before FcFontSort, which expects a pattern completed by the
  // configuration and the defaults.
  fc().FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  fc().FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcTrue trims fonts that add no characters beyond those of the fonts before them.
  std::unique_ptr<FcFontSet, FontSetDeleter> sorted(fc().FcFontSort(config, pattern.get(), FcTrue, nullptr, &result));

  std::vector<const char32_t*> left;
  // The pointers refer into wanted, which must not change from here on.
  for (const char32_t& c : wanted) left.push_back(&c);
  for (int i = 0; sorted && i < sorted->nfont && !left.empty(); ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* covered = nullptr;
    if (!embeddable(font) || fc().FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) != FcResultMatch) continue;
    InstalledFace face;
    // The predicate also records what it removes. If A and B are left and this font has only A, A
    // goes to face.chars and B waits for a later font.
    std::erase_if(left, [&](const char32_t* c) {
      if (!fc().FcCharSetHasChar(covered, *c)) return false;
      face.chars.push_back(*c);
      return true;
    });
    if (face.chars.empty()) continue;
    int index = 0;
    // Without an index property, index keeps its 0, the first face of the file.
    fc().FcPatternGetInteger(font, FC_INDEX, 0, &index);
    face.path = text_of(font, FC_FILE);
    face.index = static_cast<unsigned>(std::max(index, 0));
    face.family = text_of(font, FC_FAMILY);
    choice.faces.push_back(std::move(face));
  }
  // Also reached when the sort gave no set: then all of wanted is still in left.
  for (const char32_t* c : left) choice.missing.push_back(*c);
  std::sort(choice.missing.begin(), choice.missing.end());
  return choice;
}

}  // namespace vl::fonts
