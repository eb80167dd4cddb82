// Loading a FontProgram: the embedded program when it can be read, else a
// substitute face, and the mapping from codes to glyphs for either.
#include "fonts/font_program.hpp"

#include <mutex>

#include "base/read_only_bytes.hpp"
#include "cid_glyph_map.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "font_dictionaries.hpp"
#include "font_values.hpp"
#include "fonts/limits.hpp"
#include "fonts/parsed_font.hpp"
#include "glyph_tables.hpp"
#include "simple_glyph_map.hpp"
#include "substitute_faces.hpp"
#include "type1_program.hpp"

namespace vl::fonts {

namespace names = cos::names;

namespace detail {

namespace {

std::string text_of(const base::ByteVec* bytes) { return bytes ? std::string(base::as_chars(*bytes)) : std::string(); }

// An absent name gives an empty string, which then equals no subtype.
std::string name_text(const cos::Document& document, const cos::Dictionary& dict, std::string_view key) {
  return text_of(cos::name(document, dict, key).get());
}

// Both Type 1 kinds fall together here; map_simple() still tells them apart because it asks the
// parsed face, not the program's format.
ProgramFormat program_format(FontFormat format) {
  switch (format) {
    case FontFormat::TrueType: return ProgramFormat::TrueType;
    case FontFormat::OpenTypeCff: return ProgramFormat::OpenType;
    case FontFormat::Cff: return ProgramFormat::Cff;
    case FontFormat::Type1:
    case FontFormat::CidType1: return ProgramFormat::Type1;
    case FontFormat::Other: break;
  }
  return ProgramFormat::None;
}

// The embedded program's bytes, or why there are none to use.
struct Embedded {
  // Null both when nothing is embedded and when decoding failed; only the problem text tells these
  // apart.
  base::SharedBytes bytes;
  std::string problem;  // empty when bytes were read or nothing is embedded
};

// The first key that holds a stream decides. When that stream fails to decode, the later keys are
// not tried.
Embedded read_embedded(const cos::Document& document, const cos::Dictionary& descriptor) {
  for (const std::string_view key : kProgramKeys) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document, descriptor, key);
    if (!stream) continue;
    // The limit bounds the memory that a small compressed stream can expand to.
    auto data = stream->decoded_content_limited(kMaxFontProgramBytes);
    if (!data.ok() || data->empty()) return {nullptr, "its embedded program cannot be decoded"};
    // Only /FontFile data goes through type1_program(); the other two keys hand their decoded
    // bytes on as they are.
    if (key == names::kFontFile) {
      return {std::make_shared<const base::ReadOnlyBytes>(type1_program(*data)), {}};
    }
    return {std::make_shared<const base::ReadOnlyBytes>(std::move(data).value()), {}};
  }
  return {};
}

}  // namespace

// Fills a FontProgram step by step; the program's members are its own.
struct ProgramBuilder {
  // Both references must outlive the builder, which keeps no copy of the document or the font.
  const cos::Document& document;
  const cos::Dictionary& font;
  FontProgram program;
  // Filled by build() once pdf_font_ is set; query() and symbolic() give answers about the font
  // only after that.
  FontDictionaries dicts;

  ProgramBuilder(const cos::Document& d, const cos::Dictionary& f) : document(d), font(f) {}

  FontQuery query() const { return dicts.query(document, *program.pdf_font_); }
  std::string shown_name() const { return program.shown_name(); }
  bool symbolic() const { return dicts.symbolic(); }

  // The program's bytes parsed; none when they are no usable font.
  std::optional<ParsedFont> parse() const {
    auto face = ParsedFont::parse(program.data_, program.face_index_);
    // A face without glyphs counts as unreadable, so the caller goes on to a substitute or gives
    // up.
    if (face && face->glyph_count() == 0) return std::nullopt;
    return face;
  }

  // Tries the font's own program. On failure it returns none and leaves the reason in warning_,
  // which use_substitute() then builds into its full message; with nothing embedded, warning_
  // stays empty.
  std::optional<ParsedFont> use_embedded() {
    if (!dicts.descriptor) return std::nullopt;
    Embedded embedded = read_embedded(document, *dicts.descriptor);
    std::string problem = std::move(embedded.problem);
    if (embedded.bytes) {
      program.data_ = *embedded.bytes;
      // The owner is kept beside data_ because data_ only views the bytes.
      program.owner_ = embedded.bytes;
      if (auto face = parse()) {
        program.embedded_ = true;
        program.face_name_ = program.pdf_font_->base_font();
        return face;
      }
      // Drops the rejected bytes, so that the program does not hold them if no substitute is found
      // either.
      program.data_ = {};
      program.owner_.reset();
      problem = "its embedded program cannot be read";
    }
    if (!problem.empty()) program.warning_ = problem;
    return std::nullopt;
  }

  // Asks the caller's resolver first, then the built-in faces. It must run after use_embedded(),
  // since it reads the warning left there and overwrites data_ and face_index_, which parse()
  // uses.
  std::optional<ParsedFont> use_substitute(const FontResolver& resolver) {
    const FontQuery q = query();
    std::optional<ResolvedFace> face = resolver ? resolver(q) : std::nullopt;
    // Reached with an empty resolver as well as with one that found nothing. A face that is found
    // but cannot be parsed is not retried here.
    if (!face) face = resolve_builtin_font(q);
    std::optional<ParsedFont> parsed;
    if (face) {
      program.data_ = face->data;
      program.owner_ = std::move(face->owner);
      program.face_index_ = face->index;
      program.face_name_ = face->name;
      parsed = parse();
    }
    program.substituted_ = true;
    const std::string shown = shown_name();
    if (!parsed) {
      program.data_ = {};
      program.owner_.reset();
      program.warning_ = "font " + shown + " cannot be drawn: no face can stand in for it";
    } else if (!program.warning_.empty()) {
      // Wraps the reason from use_embedded(), for example "font X: its embedded program cannot be
      // decoded; drawn with Y".
      program.warning_ = "font " + shown + ": " + program.warning_ + "; drawn with " + program.face_name_;
    } else if (!is_standard_font(shown)) {
      program.warning_ = "font " + shown + " is not embedded; drawn with " + program.face_name_;
    }
    return parsed;
  }

  // Builds the code to glyph table of a simple font in two steps: names for the codes, then glyphs
  // for the names. The implicit encoding is settled first because code_names() needs it for codes
  // the font leaves unnamed.
  void map_simple(const ParsedFont& face) {
    const FontFormat format = face.format();
    const bool type1_rules = format == FontFormat::Type1 || format == FontFormat::Cff;
    // Embedded Type 1 and CFF programs, and the symbol substitutes, keep
    // their built-in encoding for codes without a named base encoding.
    bool implicit_standard = !symbolic();
    if (program.embedded_ && type1_rules) implicit_standard = false;
    if (program.substituted_) {
      implicit_standard = reads_standard_encoding(choose_urw(query()).family);
    }
    const CodeNames names = code_names(document, font, implicit_standard);
    program.simple_glyphs_ = simple_glyphs(face, names, symbolic());
  }

  void map_composite(const ParsedFont& face) {
    if (program.substituted_) {
      program.cid_mapping_ = FontProgram::CidMapping::ByUnicode;
      program.codes_are_unicode_ = program.pdf_font_->unicode_cmap().has_value();
      if (!program.codes_are_unicode_ && !program.pdf_font_->has_text_map()) {
        // No code has text to find a glyph by: the stand-in's glyphs are
        // drawn by CID, as other readers do, so the page shows where text
        // stands, and the page says it is not the text.
        program.cid_mapping_ = FontProgram::CidMapping::Identity;
        // An embedded program that cannot be read is told of as such.
        program.stand_in_glyphs_ = !dicts.embeds_program(document);
        program.warning_ =
            "text in font " + shown_name() + " could not be drawn: the font is not embedded and has no character map";
      } else if (!program.codes_are_unicode_ && query().ordering == "Identity") {
        // The mapping stays by Unicode here; only the flag is recorded, and not for a font that
        // does embed a program.
        program.cid_stand_ins_ = !dicts.embeds_program(document);
      }
      return;
    }
    if (!dicts.cid_font) return;
    if (auto table = cid_glyph_table(document, *dicts.cid_font, face)) {
      program.cid_mapping_ = FontProgram::CidMapping::Table;
      program.cid_to_glyph_ = std::move(*table);
    }
  }

  // The face the program was read from; none for Type3 fonts and fonts
  // no face can draw.
  std::optional<ParsedFont> build(std::shared_ptr<const PdfFont> pdf_font, const FontResolver& resolver) {
    // Set first, because dicts, query() and shown_name() all read it.
    program.pdf_font_ = std::move(pdf_font);
    const std::string subtype = name_text(document, font, names::kSubtype);
    // Type 3 glyphs are content streams in the PDF itself, so there is no program to load or
    // replace.
    if (subtype == names::kType3) return std::nullopt;
    dicts = FontDictionaries::find(document, font, *program.pdf_font_);
    std::optional<ParsedFont> face = use_embedded();
    if (!face) face = use_substitute(resolver);
    if (!face) return std::nullopt;
    program.format_ = program_format(face->format());
    program.glyph_count_ = face->glyph_count();
    if (program.pdf_font_->composite()) {
      map_composite(*face);
    } else {
      map_simple(*face);
    }
    return face;
  }
};

}  // namespace detail

// Answers from the dictionaries alone, without decoding or parsing a program. It mirrors the
// conditions in map_composite() but does not look at a Unicode CMap, so true means only that it
// may happen. With nothing embedded and a text map present, ordering "Identity" gives true and
// "Japan1" gives false.
bool FontProgram::may_draw_stand_ins(const cos::Document& document, const cos::Dictionary& font,
                                     const PdfFont& pdf_font) {
  if (!pdf_font.composite()) return false;
  const detail::FontDictionaries dicts = detail::FontDictionaries::find(document, font, pdf_font);
  return !dicts.embeds_program(document) &&
         (!pdf_font.has_text_map() || dicts.query(document, pdf_font).ordering == "Identity");
}

std::string FontProgram::shown_name() const {
  return pdf_font_->base_font().empty() ? std::string("(unnamed)") : pdf_font_->base_font();
}

std::shared_ptr<const FontProgram> FontProgram::load(const cos::Document& document, const cos::Dictionary& font,
                                                     const FontResolver& resolver) {
  return load_parsed(document, font, std::make_shared<const PdfFont>(PdfFont::load(document, font)), resolver).program;
}

// Returns the parsed face beside the program, so a caller that needs both does not parse the bytes
// again. The face is empty when nothing can draw the font, but the program is still made and
// carries any warning.
FontProgram::Parsed FontProgram::load_parsed(const cos::Document& document, const cos::Dictionary& font,
                                             std::shared_ptr<const PdfFont> pdf_font, const FontResolver& resolver) {
  detail::ProgramBuilder builder(document, font);
  std::optional<ParsedFont> face = builder.build(std::move(pdf_font), resolver);
  return {std::make_shared<const FontProgram>(std::move(builder.program)), std::move(face)};
}

// Built once on first use and shared afterwards; initialization of the static is thread-safe in
// C++. If no built-in face is found, the result still has its PdfFont but no glyphs.
std::shared_ptr<const FontProgram> FontProgram::default_program() {
  static const std::shared_ptr<const FontProgram> kDefault = [] {
    FontProgram program;
    program.pdf_font_ = std::make_shared<const PdfFont>(PdfFont::default_font());
    FontQuery query;
    query.name = "Helvetica";
    if (auto face = resolve_builtin_font(query)) {
      program.data_ = face->data;
      program.face_name_ = face->name;
      program.substituted_ = true;
      if (auto parsed = ParsedFont::parse(program.data_)) {
        program.format_ = detail::program_format(parsed->format());
        program.glyph_count_ = parsed->glyph_count();
        detail::CodeNames names;
        // Printable ASCII only, 32 to 126; the other codes get no name.
        for (std::uint32_t code = 32; code < 127; ++code) {
          names.names[code] = detail::kStandardEncodingNames[code];
        }
        program.simple_glyphs_ = detail::simple_glyphs(*parsed, names, false);
      }
    }
    return std::make_shared<const FontProgram>(std::move(program));
  }();
  return kDefault;
}

}  // namespace vl::fonts
