/*
 * Embeds an installed font in a PDF document, cut down to the characters needed, as a composite
 * font with two-byte codes. The font file is read, subset and parsed again; the parsed subset
 * gives each character its code and width. From these come the PDF objects, added from the font
 * program up to the Type0 dictionary, because each refers to earlier ones by id. Steps that can
 * fail return a message, and the first failure ends the work. The codes handed back, the W array
 * and the ToUnicode map must agree, so all three are filled in one loop.
 */
#include "fonts/embedded_font.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "cos/names.hpp"
#include "fonts/limits.hpp"
#include "fonts/parsed_font.hpp"
#include "opentype_table.hpp"
#include "subset_calls.hpp"

namespace vl::fonts {

namespace {

namespace n = cos::names;

constexpr std::string_view kLength1 = "Length1";
constexpr std::string_view kSupplement = "Supplement";
constexpr std::string_view kCapHeight = "CapHeight";
constexpr std::string_view kStemV = "StemV";
constexpr std::string_view kIdentityH = "Identity-H";
// bfchar lines in one block, the most a CMap block may hold.
constexpr std::size_t kCmapBlock = 100;

// Dereferences the loaded library without a check, so subset_program tests detail::subsetter()
// before its first call through here.
const detail::Subsetter& hb() { return *detail::subsetter(); }

struct BlobDeleter {
  void operator()(hb_blob_t* b) const { hb().hb_blob_destroy(b); }
};
struct FaceDeleter {
  void operator()(hb_face_t* f) const { hb().hb_face_destroy(f); }
};
struct InputDeleter {
  void operator()(hb_subset_input_t* i) const { hb().hb_subset_input_destroy(i); }
};

base::Result<base::ByteVec, std::string> read_font_file(const std::string& path) {
  // Opened at its end so that tellg gives the size, which is checked against the limit before
  // memory is taken. A file that doesn't open counts as size -1 and fails like an empty one.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) return base::err(path + ": the font file can't be read");
  if (static_cast<std::uint64_t>(size) > kMaxFontProgramBytes) return base::err(path + ": the font file is too large");
  base::ByteVec bytes(static_cast<std::size_t>(size));
  // Back to the start, as opening left the position at the end.
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return base::err(path + ": the font file can't be read");
  return bytes;
}

// The face's outlines for the characters alone, as a font file of one face.
base::Result<base::ByteVec, std::string> subset_program(base::ByteSpan file, const InstalledFace& face) {
  if (!detail::subsetter()) return base::err("no font subsetter: " + detail::subsetter().error());
  // The blob borrows the bytes of file without copying them, so file must stay alive as long as
  // blob and source.
  const std::unique_ptr<hb_blob_t, BlobDeleter> blob(hb().hb_blob_create(reinterpret_cast<const char*>(file.data()),
                                                                         static_cast<unsigned>(file.size()),
                                                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  const std::unique_ptr<hb_face_t, FaceDeleter> source(hb().hb_face_create(blob.get(), face.index));
  const std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb().hb_subset_input_create_or_fail());
  if (!input) return base::err(std::string("out of memory"));
  // The set belongs to input and is released with it, so it gets no deleter of its own.
  hb_set_t* unicodes = hb().hb_subset_input_unicode_set(input.get());
  for (const char32_t c : face.chars) hb().hb_set_add(unicodes, c);
  // Hints only matter on screens at small sizes; the viewer hints itself.
  hb().hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);
  const std::unique_ptr<hb_face_t, FaceDeleter> subset(hb().hb_subset_or_fail(source.get(), input.get()));
  if (!subset) return base::err(face.path + ": the font can't be subset");
  const std::unique_ptr<hb_blob_t, BlobDeleter> out(hb().hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb().hb_blob_get_data(out.get(), &length);
  if (data == nullptr || length == 0) return base::err(face.path + ": the font can't be subset");
  // The data belongs to the blob, which is released on return, hence the copy.
  return base::ByteVec(reinterpret_cast<const std::uint8_t*>(data),
                       reinterpret_cast<const std::uint8_t*>(data) + length);
}

// Six capital letters from the face and its characters, the same for the
// same subset.
std::string subset_tag(const InstalledFace& face) {
  std::uint64_t hash = 14695981039346656037ull;
  // The multiplication wraps modulo 2 to the 64th, and the result depends on the order of the
  // values mixed in.
  const auto mix = [&](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
  for (const char c : face.path) mix(static_cast<unsigned char>(c));
  mix(face.index);
  for (const char32_t c : face.chars) mix(c);
  std::string tag;
  // Writes six base-26 digits, lowest first: a hash of 27 gives BBAAAA.
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag;
}

// A PDF name from the face's family: letters and digits only.
std::string postscript_name(const InstalledFace& face) {
  std::string name;
  for (const char c : face.family) {
    // The hyphen is kept as well: "My Font-2" becomes "MyFont-2". A family with none of these
    // characters falls back to "Font".
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name += c;
  }
  return name.empty() ? "Font" : name;
}

// Writes exactly the given number of digits, padded with zeros: 0x41 with 4 digits gives 0041.
// Higher digits of a larger value are dropped.
void append_hex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// Writes the CMap that turns the font's codes back into text. Codes take four hex digits to fit
// the two-byte code space declared in the header.
std::string to_unicode_cmap(const std::vector<std::pair<std::uint16_t, char32_t>>& entries) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  for (std::size_t start = 0; start < entries.size(); start += kCmapBlock) {
    const std::size_t end = std::min(entries.size(), start + kCmapBlock);
    // The operator needs the number of lines that follow: 250 entries make blocks of 100, 100 and
    // 50.
    out += std::to_string(end - start) + " beginbfchar\n";
    for (std::size_t i = start; i < end; ++i) {
      out += '<';
      append_code_hex(out, entries[i].first);
      out += "> <";
      const char32_t c = entries[i].second;
      // Characters beyond the Basic Multilingual Plane are written as a surrogate pair: U+1F600
      // leaves 0xF600, giving D83D and DE00.
      if (c >= 0x10000) {
        append_hex(out, 0xD800 + ((c - 0x10000) >> 10), 4);
        append_hex(out, 0xDC00 + ((c - 0x10000) & 0x3FF), 4);
      } else {
        append_hex(out, c, 4);
      }
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Turns the document's error into text, so that VL_TRY can pass it on from functions that fail
// with a string.
base::Result<cos::ObjectId, std::string> add(cos::Document& document, cos::Object object) {
  auto added = document.add_object(std::move(object));
  if (!added.ok()) return base::err(added.error().fmt());
  return added.value();
}

// Rounds to the nearest integer, halves away from zero: 499.5 becomes 500.
cos::Object integer(double v) { return cos::Object::integer(static_cast<std::int64_t>(std::lround(v))); }

}  // namespace

void append_code_hex(std::string& out, std::uint16_t code) { append_hex(out, code, 4); }

base::Result<EmbeddedFont, std::string> embed_face_subset(cos::Document& document, const InstalledFace& face) {
  VL_TRY(const base::ByteVec file, read_font_file(face.path));
  VL_TRY(const base::ByteVec program, subset_program(file, face));
  // The subset is parsed, not the installed file, because subsetting renumbers glyphs and the
  // codes must fit the program that gets embedded.
  const std::optional<ParsedFont> parsed = ParsedFont::parse(program);
  if (!parsed) return base::err(face.path + ": the font's subset can't be read");
  const bool truetype = parsed->format() == FontFormat::TrueType;
  if (!truetype && parsed->format() != FontFormat::OpenTypeCff)
    return base::err(face.path + ": the font has neither TrueType nor CFF outlines");
  // At least 1, as the ascent and descent are divided by it.
  const double units = std::max<double>(parsed->units_per_em(), 1);

  EmbeddedFont embedded;
  std::vector<std::pair<std::uint16_t, char32_t>> unicode;
  std::vector<std::pair<std::uint16_t, double>> widths;
  double widest = 0;
  for (const char32_t c : face.chars) {
    const std::optional<std::uint32_t> glyph = parsed->glyph_index(c);
    // Glyph 0 is the missing-glyph shape. A character without a glyph is left out of
    // embedded.glyphs rather than failing the whole font.
    if (!glyph || *glyph == 0) continue;
    // CID-keyed CFF outlines select their glyphs by CID (through the
    // charset); all others by glyph index.
    const std::uint32_t code = parsed->cid_keyed() ? parsed->glyph_cid(*glyph).value_or(0) : *glyph;
    // Codes are written as two bytes, and 0 also stands here for a glyph without a CID.
    if (code == 0 || code > 0xFFFF) continue;
    const double width = parsed->normalised_advance(*glyph).value_or(1000);
    const auto code16 = static_cast<std::uint16_t>(code);
    embedded.glyphs.emplace(c, EmbeddedGlyph{code16, width});
    unicode.emplace_back(code16, c);
    widths.emplace_back(code16, width);
    widest = std::max(widest, width);
  }
  if (embedded.glyphs.empty()) return base::err(face.path + ": the font has none of the characters");
  // Characters sharing one glyph share its code; the map keeps the first.
  const auto by_code = [](const auto& a, const auto& b) { return a.first < b.first; };
  const auto same_code = [](const auto& a, const auto& b) { return a.first == b.first; };
  // Sorting brings equal codes together, which std::unique needs, and stability keeps them in the
  // order of face.chars. If U+0020 and U+00A0 share glyph 3, both keep their entry in
  // embedded.glyphs, but code 3 reads back as whichever came first.
  std::stable_sort(unicode.begin(), unicode.end(), by_code);
  unicode.erase(std::unique(unicode.begin(), unicode.end(), same_code), unicode.end());
  std::stable_sort(widths.begin(), widths.end(), by_code);
  widths.erase(std::unique(widths.begin(), widths.end(), same_code), widths.end());

  const std::string base_font = subset_tag(face) + "+" + postscript_name(face);
  // PDF font metrics count in thousandths of the em: an ascent of 1900 at 2000 units per em
  // becomes 950.
  const double ascent = parsed->ascent() * 1000 / units;
  const double descent = parsed->descent() * 1000 / units;

  // CID-keyed CFF outlines go in bare, as CIDFontType0C: readers then
  // select glyphs through the CFF charset, while some take the codes of an
  // OpenType wrapper for glyph indices, which is right only for CFF
  // outlines keyed by name.
  base::ByteSpan embedded_program = program;
  cos::Dictionary file_dict;
  if (truetype) {
    // Length1 is the length of the TrueType program before compression.
    file_dict.set(kLength1, cos::Object::integer(static_cast<std::int64_t>(program.size())));
  } else if (!parsed->cid_keyed()) {
    file_dict.set(n::kSubtype, cos::Object::name(n::kOpenType));
  } else {
    const std::optional<base::ByteSpan> cff = detail::opentype_table(program, "CFF ");
    if (!cff) return base::err(face.path + ": the font's subset has no CFF table");
    embedded_program = *cff;
    file_dict.set(n::kSubtype, cos::Object::name(n::kCIDFontType0C));
  }
  VL_TRY(const cos::ObjectId program_id,
         add(document, cos::Stream::new_compressed(std::move(file_dict), embedded_program)));
  cos::Dictionary descriptor;
  descriptor.set(n::kType, cos::Object::name(n::kFontDescriptor));
  descriptor.set(n::kFontName, cos::Object::name(base_font));
  descriptor.set(n::kFlags, cos::Object::integer(4));  // symbolic: glyphs outside the standard Latin set
  // The box is put together from the metrics, not measured on the outlines: from 0 to the widest
  // advance, and from descent to ascent.
  descriptor.set(n::kFontBBox, cos::Object::Array{integer(0), integer(descent), integer(widest), integer(ascent)});
  descriptor.set(n::kItalicAngle, cos::Object::integer(0));
  descriptor.set(n::kAscent, integer(ascent));
  descriptor.set(n::kDescent, integer(descent));
  // The ascent stands in for the height of capitals, which isn't looked up; StemV below is
  // likewise a fixed value.
  descriptor.set(kCapHeight, integer(ascent));
  descriptor.set(kStemV, cos::Object::integer(80));
  // FontFile2 holds TrueType programs; FontFile3 holds the others, told apart by the Subtype set
  // above.
  descriptor.set(truetype ? n::kFontFile2 : n::kFontFile3, cos::Object(program_id));
  VL_TRY(const cos::ObjectId descriptor_id, add(document, cos::Object(std::move(descriptor))));

  // Consecutive codes share one list: c [w1 w2 ...].
  cos::Object::Array w;
  // Relies on widths being sorted with no code twice. Codes 3, 4 and 7 with widths 500, 600 and
  // 700 give 3 [500 600] 7 [700].
  for (std::size_t i = 0; i < widths.size();) {
    cos::Object::Array run;
    const std::uint16_t first = widths[i].first;
    do {
      run.push_back(integer(widths[i].second));
      // Advances at least once per run, so the outer loop ends. The sum in the condition is
      // computed as int, so code 0xFFFF can't wrap to 0.
      ++i;
    } while (i < widths.size() && widths[i].first == widths[i - 1].first + 1);
    w.push_back(cos::Object::integer(first));
    w.push_back(cos::Object(std::move(run)));
  }
  cos::Dictionary system_info;
  system_info.set(n::kRegistry, cos::Object(cos::PdfString::literal("Adobe")));
  system_info.set(n::kOrdering, cos::Object(cos::PdfString::literal("Identity")));
  system_info.set(kSupplement, cos::Object::integer(0));
  cos::Dictionary cid_font;
  cid_font.set(n::kType, cos::Object::name(n::kFont));
  cid_font.set(n::kSubtype, cos::Object::name(truetype ? n::kCIDFontType2 : n::kCIDFontType0));
  cid_font.set(n::kBaseFont, cos::Object::name(base_font));
  cid_font.set(n::kCIDSystemInfo, cos::Object(std::move(system_info)));
  cid_font.set(n::kFontDescriptor, cos::Object(descriptor_id));
  // Applies to codes missing from W, and equals the width assumed above for a glyph without an
  // advance.
  cid_font.set(n::kDW, cos::Object::integer(1000));
  cid_font.set(n::kW, cos::Object(std::move(w)));
  // For TrueType the codes are the subset's own glyph indices, so CID and glyph are the same
  // number. CFF-based CID fonts take no such entry.
  if (truetype) cid_font.set(n::kCIDToGIDMap, cos::Object::name(n::kIdentity));
  VL_TRY(const cos::ObjectId cid_id, add(document, cos::Object(std::move(cid_font))));

  const std::string cmap = to_unicode_cmap(unicode);
  VL_TRY(const cos::ObjectId cmap_id,
         add(document, cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(cmap))));
  cos::Dictionary font;
  font.set(n::kType, cos::Object::name(n::kFont));
  font.set(n::kSubtype, cos::Object::name(n::kType0));
  font.set(n::kBaseFont, cos::Object::name(base_font));
  // Identity-H reads two bytes, high byte first, as the CID itself, which is what append_code_hex
  // writes.
  font.set(n::kEncoding, cos::Object::name(kIdentityH));
  font.set(n::kDescendantFonts, cos::Object::Array{cos::Object(cid_id)});
  font.set(n::kToUnicode, cos::Object(cmap_id));
  VL_TRY(embedded.font, add(document, cos::Object(std::move(font))));
  return embedded;
}

}  // namespace vl::fonts
