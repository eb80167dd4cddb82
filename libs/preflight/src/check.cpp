/*
 * Scans a document's content and then its objects, and turns each breach of the PDF/A rules it
 * tests into a Finding. Checker::run sets the order: metadata first, then the page and annotation
 * maps and the content scan, which check_object needs to place a finding and to tell whether a
 * font is drawn. Findings of single objects collect in a list of their own, so that they can
 * follow the document-level ones although the object walk runs earlier. Duplicates are dropped at
 * the end. conformance and pdfa_status test nothing and only report what the document declares.
 */
#include "preflight/check.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "cid_collection.hpp"
#include "colour_scan.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "identification.hpp"
#include "info_mirrors.hpp"
#include "model/page.hpp"
#include "output_intent.hpp"
#include "preflight/xmp.hpp"
#include "reading.hpp"

namespace vl::preflight {
namespace {

using detail::Dict;
using detail::Value;
namespace names = cos::names;

constexpr std::string_view kLzw = "LZWDecode";

// An XMP date brought to the full form xmp_date writes, so that 2024-01 and
// 2024-01-01T00:00:00Z compare equal: the fields as digits, then the zone.
std::optional<std::pair<std::string, std::string>> date_parts(std::string_view xmp_text) {
  std::string digits;
  std::size_t at = 0;
  for (; at < xmp_text.size(); ++at) {
    const char c = xmp_text[at];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == 'Z' || c == '+' || (c == '-' && digits.size() >= 8)) {
      // A minus before the eighth digit separates date fields, a later one starts the zone:
      // 2024-01-31T23:59:59-05:00 stops at its last minus with 14 digits read.
      break;
    } else if (c != '-' && c != ':' && c != 'T' && c != '.') {
      return std::nullopt;
    }
  }
  if (digits.size() < 4) return std::nullopt;
  digits = digits.substr(0, 14);
  static constexpr std::string_view kDefaults = "0000010100000000";
  // Missing fields come from the same positions of the defaults: 2024-01 gives 202401, then
  // 01000000 from position 6, so 20240101000000. Digits past 14, such as fractions of a second,
  // were cut above.
  if (digits.size() < 14) digits += kDefaults.substr(digits.size(), 14 - digits.size());
  std::string zone(xmp_text.substr(at));
  // No zone counts as UTC, and so do +00:00 and -00:00, so that zones can be compared as text.
  if (zone.empty()) zone = "Z";
  if (zone == "+00:00" || zone == "-00:00") zone = "Z";
  return std::make_pair(digits, zone);
}

// An information date and an XMP date agree when their fields do; the
// zones are compared only when the information date names one.
bool same_date(std::string_view info, std::string_view xmp_value) {
  const std::optional<std::string> converted = xmp::xmp_date(info);
  if (!converted) return true;  // nothing to compare with
  const auto a = date_parts(*converted);
  const auto b = date_parts(xmp_value);
  if (!a || !b) return false;
  if (a->first != b->first) return false;
  // date_parts gives Z for a date without a zone, so whether the information date names one must
  // be read from its own text: D:20240131235959 agrees with 2024-01-31T23:59:59+01:00,
  // D:20240131235959Z does not.
  std::string_view rest = base::utf8::trim(info);
  while (rest.starts_with("D:")) rest.remove_prefix(2);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("0123456789")));
  const bool info_zone = !rest.empty() && (rest[0] == '+' || rest[0] == '-' || rest[0] == 'Z');
  return !info_zone || a->second == b->second;
}

// Entries that are no numbers are left out, and a rectangle with fewer than four numbers isn't
// zero-size. Both width and height must vanish: [10 10 10 10] is zero-size, [10 10 25 10] is not.
bool is_zero_size_rect(const cos::Document& document, const Dict& annot) {
  const auto rect = cos::array(document, annot, names::kRect);
  if (!rect) return false;
  std::vector<double> numbers;
  for (const cos::Object& element : *rect) {
    if (const auto n = cos::number(document, Value(rect, &element))) numbers.push_back(*n);
  }
  return numbers.size() == 4 && std::fabs(numbers[2] - numbers[0]) < 1e-6 && std::fabs(numbers[3] - numbers[1]) < 1e-6;
}

bool has_appearance(const cos::Document& document, const Dict& annot) {
  const Dict ap = cos::dictionary(document, annot, names::kAP);
  return ap && ap->contains_key(names::kN);
}

std::string font_name(const cos::Dictionary& font) {
  const std::optional<std::string> name = detail::name_text(font, names::kBaseFont);
  return name ? *name : std::string("a font");
}

bool is_embedded(const cos::Document& document, const Dict& font) {
  const std::optional<std::string> subtype = detail::name_text(*font, names::kSubtype);
  Dict holder = font;
  // A composite font keeps its descriptor in its descendant font, of which the first is taken.
  // Without a readable descendant the font counts as not embedded.
  if (subtype == "Type0") {
    const auto descendants = cos::array(document, font, names::kDescendantFonts);
    if (!descendants || descendants->empty()) return false;
    holder = cos::dictionary(document, Value(descendants, &descendants->front()));
    if (!holder) return false;
  }
  const Dict descriptor = cos::dictionary(document, holder, names::kFontDescriptor);
  return descriptor && (descriptor->contains_key(names::kFontFile) || descriptor->contains_key(names::kFontFile2) ||
                        descriptor->contains_key(names::kFontFile3));
}

std::vector<std::string> filter_names(const cos::Document& document, const Dict& dict) {
  const Value filter = cos::resolve(document, dict, names::kFilter);
  std::vector<std::string> out;
  if (const base::ByteVec* name = filter->as_name()) out.push_back(base::utf8::lossy(*name));
  if (const cos::Object::Array* list = filter->as_array()) {
    for (const cos::Object& element : *list) {
      if (const base::ByteVec* name = element.as_name()) out.push_back(base::utf8::lossy(*name));
    }
  }
  return out;
}

// Holds the state of one check and is made for a single run(): the findings and maps only grow,
// and deduplicated() moves the findings out at the end.
class Checker {
 public:
  Checker(const cos::Document& document, PdfaLevel level)
      : document_(document), level_(level), catalog_(detail::catalog(document)) {}

  std::vector<Finding> run() {
    check_metadata();
    if (document_.trailer().contains_key(names::kEncrypt)) {
      add("6.1.3", "The document is encrypted", true);
    }
    pages_ = model::pages(document_);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      page_index_.emplace(pages_[i].id, i);
      const Dict page(pages_[i].dictionary);
      if (const auto annots = cos::array(document_, page, names::kAnnots)) {
        for (const cos::Object& annot : *annots) {
          // emplace keeps the first entry, so an annotation listed by pages 2 and 5 is reported on
          // page 2. Direct annotations have no id and get their page in check_object.
          if (const auto id = annot.as_reference()) annotation_page_.emplace(*id, i);
        }
      }
    }
    // The content first, for the fonts it draws with; then one pass over
    // the objects for the colour flags and the object findings, which are
    // reported after the document-level ones.
    detail::ColourScan colour;
    detail::scan_content_colour(document_, pages_, colour);
    // Points at a local of run(), so it is valid only until run() returns. check_dictionary uses
    // it without a null test, so it must be set before the object walk.
    drawn_fonts_ = &colour;
    detail::for_each_object(document_, [&](cos::ObjectId id, const cos::Object& object) {
      if (const cos::Dictionary* dict = object.as_dict()) detail::scan_object_colour(document_, *dict, colour.use);
      check_object(id, object);
    });
    // colour.use is complete only now, as the content scan and the object walk both add to it.
    check_colour(colour.use);
    check_catalog();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      if (pages_[i].dictionary.contains_key(names::kAA)) {
        add("6.5.2", "Page " + std::to_string(i + 1) + " has additional actions", true, i);
      }
    }
    findings_.insert(findings_.end(), object_findings_.begin(), object_findings_.end());
    if (colour.inline_lzw) add("6.1.7.2", "An inline image uses LZW compression", false);
    // The fix claims the level only for a file it can make conform.
    const bool blocked = std::any_of(findings_.begin(), findings_.end(), [](const Finding& f) { return !f.fixable; });
    // A font that isn't embedded, for example, makes the identification finding unfixable too.
    // This is settled before duplicates go, because two findings can count as equal and still
    // differ in fixable.
    if (blocked && identification_) findings_[*identification_].fixable = false;
    return deduplicated();
  }

 private:
  void add(std::string_view clause, std::string message, bool fixable, std::optional<std::size_t> page = {}) {
    findings_.push_back({page, std::move(message), clause, fixable});
  }

  void add_object(std::string_view clause, std::string message, bool fixable, std::optional<std::size_t> page = {}) {
    object_findings_.push_back({page, std::move(message), clause, fixable});
  }

  void check_metadata() {
    const std::optional<std::string> text = detail::read_xmp(document_, catalog_);
    if (!text) {
      add("6.6.2.1", "The document has no XMP metadata", true);
      return;
    }
    const xmp::Properties properties = xmp::Properties::read(*text);
    if (!detail::identifies(properties, level_)) {
      // The index is kept because run() may still change this finding. It stays right because
      // later findings are only appended, and duplicates are dropped after its last use.
      identification_ = findings_.size();
      add("6.6.4", "The metadata doesn't identify the file as " + std::string(level_.label()), true);
    }
    for (const detail::InfoMirror& mirror : detail::kInfoMirrors) {
      const std::optional<std::string> info = detail::info_text(document_, mirror.key);
      if (!info) continue;
      const std::optional<std::string> value = properties.get(mirror.property());
      // An entry the packet leaves out disagrees with it too, unless it
      // has nothing a packet could hold (empty text, a date that does not
      // read).
      const bool same = !value        ? (mirror.date ? !xmp::xmp_date(*info) : info->empty())
                        : mirror.date ? same_date(*info, *value)
                                      : xmp::read_back(*info) == *value;
      // Text is compared as a packet would give it back: a title of "Report" with a space after it
      // agrees with "Report", because reading a packet trims white space.
      if (!same) {
        add("6.6.3", "The " + std::string(mirror.what) + " in the metadata and the document information differ", true);
      }
    }
  }

  void check_colour(const ColourUse& use) {
    const detail::OutputIntent intent = detail::pdfa_output_intent(document_, catalog_);
    if (!intent.present) {
      if (use.gray || use.rgb || use.cmyk) {
        // An output intent that the fix adds carries an sRGB profile, which doesn't serve CMYK, so
        // this is fixable only while no CMYK is used. With CMYK both findings are given.
        add("6.2.3", "Device colour is used, but there is no PDF/A output intent", !use.cmyk);
      }
      if (use.cmyk)
        add("6.2.4.3", "DeviceCMYK is used: it needs a CMYK output intent (not added automatically)", false);
      return;
    }
    // With an intent present, gray alone is no finding. RGB and CMYK need a profile of 3 or 4
    // components, or their own default colour space: a 4-component intent accepts CMYK but reports
    // RGB without /DefaultRGB.
    if (use.cmyk && !use.default_cmyk && intent.components != 4) {
      add("6.2.4.3", "DeviceCMYK is used, but the PDF/A output intent isn't a CMYK profile", false);
    }
    if (use.rgb && !use.default_rgb && intent.components != 3) {
      add("6.2.4.3", "DeviceRGB is used, but the PDF/A output intent isn't an RGB profile", false);
    }
  }

  void check_catalog() {
    const Dict catalog(catalog_);
    if (catalog_.contains_key(names::kAA)) add("6.5.2", "The document has additional actions (/AA)", true);
    const Dict name_tree = cos::dictionary(document_, catalog, names::kNames);
    if (name_tree && name_tree->contains_key(names::kJavaScript)) {
      add("6.5.1", "The document has document-level JavaScript", true);
    }
    const Dict form = cos::dictionary(document_, catalog, names::kAcroForm);
    if (form) {
      const cos::Object* need = form->get(names::kNeedAppearances);
      if (need != nullptr && need->as_bool() == true) {
        add("6.4.1", "The form asks viewers to make appearances (NeedAppearances)", true);
      }
      if (form->contains_key(names::kXFA)) add("6.4.2", "The form holds an XFA form (/XFA)", true);
    }
    if (catalog_.contains_key(names::kNeedsRendering)) {
      add("6.4.2", "The document asks viewers to render an XFA form (NeedsRendering)", true);
    }
    for (const Dict& config : detail::optional_content_configs(document_, catalog_)) {
      if (!config->contains_key(names::kName)) add("6.9", "An optional content configuration has no name", true);
      if (config->contains_key(names::kAS)) {
        add("6.9", "An optional content configuration has automatic states (/AS)", true);
      }
    }
  }

  void check_object(cos::ObjectId id, const cos::Object& object) {
    // A page's direct annotations belong to that page; direct values of any
    // other object to none.
    const auto page_of_object = page_index_.find(id);
    const std::optional<std::size_t> holder_page =
        page_of_object == page_index_.end() ? std::nullopt : std::optional<std::size_t>(page_of_object->second);
    detail::for_each_nested_dictionary(object, [&](const cos::Dictionary& dict, bool top) {
      std::optional<std::size_t> page = holder_page;
      // A direct annotation in the third page's /Annots keeps index 2 from holder_page; an
      // annotation that is an object of its own is looked up by its id instead.
      if (top) {
        const auto it = annotation_page_.find(id);
        page = it == annotation_page_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
      }
      // PDF has no direct streams, so only the object's own dictionary can belong to one; nested
      // dictionaries get neither stream nor id.
      return check_dictionary(dict, top ? object.as_stream() : nullptr, page, top ? std::optional(id) : std::nullopt);
    });
  }

  // False for a forbidden annotation, whose contents the fix drops with it.
  // id is that of the object whose own dictionary dict is; none for one
  // stored inside another object.
  bool check_dictionary(const cos::Dictionary& dict, const cos::Stream* stream, std::optional<std::size_t> page,
                        std::optional<cos::ObjectId> id) {
    const Dict d(dict);
    const std::optional<std::string> type = detail::name_text(dict, names::kType);
    const std::optional<std::string> subtype = detail::name_text(dict, names::kSubtype);
    const std::optional<std::string> s = detail::name_text(dict, names::kS);
    // /S is also a key of other dictionaries, such as structure elements, so the name alone
    // doesn't make an action.
    if (detail::is_name_in(s, FORBIDDEN_ACTIONS) && detail::is_action(dict)) {
      add_object("6.5.1", "A " + *s + " action isn't allowed", true);
    }
    // /Type is optional in an annotation, so one without it is known by /Subtype, /Rect and /P
    // together.
    const bool annot = type == "Annot" || (subtype && dict.contains_key(names::kRect) && dict.contains_key(names::kP));
    if (annot) {
      const std::string sub = subtype.value_or("");
      if (detail::is_name_in(subtype, FORBIDDEN_ANNOTATIONS)) {
        add_object("6.3.1", sub + " annotations aren't allowed", true, page);
        return false;
      }
      const std::int64_t flags = dict.get_i64(names::kF).value_or(0);
      // The Print flag (4) must be set and Invisible (1), Hidden (2) and NoView (32) clear: 4
      // passes, 6 is hidden, and a missing /F counts as 0 and is reported. Popups are exempt.
      if (sub != "Popup" && ((flags & 4) == 0 || (flags & 0x23) != 0)) {
        add_object("6.3.2", "A " + sub + " annotation isn't set to print, or is hidden", true, page);
      }
      if (!has_appearance(document_, d) && sub != "Popup" && sub != "Link" && !is_zero_size_rect(document_, d)) {
        add_object("6.3.3", "A " + sub + " annotation has no appearance stream", false, page);
      }
      if (dict.contains_key(names::kAA))
        add_object("6.5.2", "A " + sub + " annotation has additional actions", true, page);
    }
    // A field that is also a typed annotation was reported above; the last test keeps it from
    // being reported a second time.
    if (dict.contains_key(names::kFT) && dict.contains_key(names::kAA) && type != "Annot") {
      add_object("6.5.2", "A form field has additional actions", true);
    }
    // Only fonts that something drawn shows visible text with need their
    // programs: a font that no drawn content uses (one a form's /DR offers
    // for new appearances, or that draws only a recognised-text layer's
    // invisible words) is not reported.
    const bool drawn = id ? drawn_fonts_->fonts.contains(id->number) : drawn_fonts_->draws_direct_font(dict);
    // A Type 3 font draws its glyphs with content streams of its own and has no font program to
    // embed.
    if ((type == "Font" || (dict.contains_key(names::kBaseFont) && subtype)) && subtype != "Type3" && drawn &&
        !is_embedded(document_, d)) {
      add_object("6.2.11.4", "The font " + font_name(dict) + " isn't embedded", false);
    }
    if (const auto mismatch = detail::collection_mismatch(document_, dict)) {
      add_object("6.2.11.3.1", detail::collection_message(dict), mismatch->mended.has_value());
    }
    if (stream != nullptr) check_stream(d, subtype);
    if (type == "Filespec" && dict.contains_key(names::kEF)) {
      // The level decides: for PDF/A-3b an embedded file needs a stated relationship, which the
      // fix can supply; for PDF/A-2b its presence alone is an unfixable finding.
      if (level_ == PdfaLevel::Pdfa3b) {
        if (!dict.contains_key(names::kAFRelationship))
          add_object("6.8", "An embedded file has no AFRelationship", true);
      } else {
        add_object("6.8", "Embedded files must be PDF/A files themselves (use PDF/A-3 for others)", false);
      }
    }
    return true;
  }

  void check_stream(const Dict& d, const std::optional<std::string>& subtype) {
    for (const std::string& filter : filter_names(document_, d)) {
      if (filter == kLzw) {
        add_object("6.1.7.2", "A stream uses LZW compression", false);
        break;
      }
    }
    // In a stream dictionary /F is a file specification, while in an annotation it holds flags, so
    // this test is for streams only.
    if (d->contains_key(names::kF) || d->contains_key(names::kFFilter)) {
      add_object("6.1.7.1", "A stream refers to an external file", false);
    }
    if (subtype == "Image") {
      const cos::Object* interpolate = d->get(names::kInterpolate);
      if (interpolate != nullptr && interpolate->as_bool() == true) {
        add_object("6.2.8", "An image asks to be interpolated", true);
      }
      if (d->contains_key(names::kAlternates) || d->contains_key(names::kOPI)) {
        add_object("6.2.8", "An image has alternates or OPI information", true);
      }
    }
    if (subtype == "PS") add_object("6.2.9", "PostScript XObjects aren't allowed", false);
  }

  std::vector<Finding> deduplicated() {
    std::set<std::tuple<std::string_view, std::string, std::optional<std::size_t>>> seen;
    std::vector<Finding> out;
    for (Finding& finding : findings_) {
      // The set copies its key before the finding is moved, and the first of equal findings keeps
      // its place. Ten squares without an appearance on one page give one finding; spread over two
      // pages, they give two.
      if (seen.emplace(finding.clause, finding.message, finding.page).second) out.push_back(std::move(finding));
    }
    return out;
  }

  const cos::Document& document_;
  PdfaLevel level_;
  cos::Dictionary catalog_;
  std::vector<model::Page> pages_;
  std::map<cos::ObjectId, std::size_t> page_index_;
  std::map<cos::ObjectId, std::size_t> annotation_page_;  // first page listing each annotation
  std::vector<Finding> findings_;
  std::vector<Finding> object_findings_;
  std::optional<std::size_t> identification_;  // index of the identification finding
  const detail::ColourScan* drawn_fonts_ = nullptr;
};

}  // namespace

std::vector<Finding> preflight_check(const cos::Document& document, PdfaLevel level) {
  return Checker(document, level).run();
}

Conformance conformance(const cos::Document& document) {
  Conformance out;
  const cos::Dictionary catalog = detail::catalog(document);
  // Without readable metadata both identifications stay empty, while the output conditions are
  // still gathered, as they come from the output intents.
  if (const std::optional<std::string> text = detail::read_xmp(document, catalog)) {
    const xmp::Properties properties = xmp::Properties::read(*text);
    out.pdfa = detail::declared_pdfa(properties);
    out.pdfua_part = detail::declared_pdfua(properties);
  }
  out.output_conditions = detail::output_conditions(document, catalog);
  return out;
}

std::optional<PdfaId> pdfa_status(const cos::Document& document) { return conformance(document).pdfa; }

}  // namespace vl::preflight
