/*
 * Scanning works through two passes that fill one ColourScan: a look at the dictionaries of the
 * document's objects, then a walk over the content that pages and annotations draw. The walk keeps
 * a work list of streams; reading one stream may add the forms, patterns, soft masks and glyph
 * procedures it names, so nested content is handled without recursion between streams. Colour
 * flags are only ever turned on, so the order in which streams are read doesn't change them. Fonts
 * are recorded when text is shown with them, which is why the walk follows the text state through
 * each stream.
 */
#include "colour_scan.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "content/content.hpp"
#include "cos/names.hpp"
#include "model/page.hpp"
#include "preflight/limits.hpp"
#include "reading.hpp"

namespace vl::preflight::detail {
namespace {

namespace names = cos::names;

enum class Family { None, Gray, Rgb, Cmyk };

// Family::None leaves the three flags as they are, so callers can pass on whatever family_of_name
// returns without testing it.
void mark(ColourUse& use, Family family) {
  if (family == Family::Gray) use.gray = true;
  if (family == Family::Rgb) use.rgb = true;
  if (family == Family::Cmyk) use.cmyk = true;
}

// Device colour space names, with the abbreviations of inline images.
Family family_of_name(std::string_view name) {
  if (name == "DeviceGray" || name == "G") return Family::Gray;
  if (name == "DeviceRGB" || name == "RGB") return Family::Rgb;
  if (name == "DeviceCMYK" || name == "CMYK") return Family::Cmyk;
  return Family::None;
}

// The device families a colour space value uses: a device name, or the
// base of an Indexed or Pattern space, or the alternate of a Separation or
// DeviceN space. ICC-based spaces are device-independent.
void mark_space(const cos::Document& document, const Value& space, ColourUse& use, std::size_t depth = 0) {
  // The value may be a reference at each level, so it is resolved before its kind is tested. For
  // [/Indexed [/Separation /Spot /DeviceCMYK f] 255 t] the first call goes on to entry 1, the
  // second to entry 2, and the third finds the name DeviceCMYK and sets cmyk.
  const Value value = cos::resolve(document, space);
  if (const base::ByteVec* name = value->as_name()) {
    mark(use, family_of_name(base::as_chars(*name)));
    return;
  }
  const cos::Object::Array* array = value->as_array();
  // The depth limit ends the recursion when an array leads back to itself through a reference. It
  // is tested after the name branch, so a plain name found at the limit still counts.
  if (array == nullptr || array->empty() || depth >= kMaxContentDepth) return;
  const Value head = cos::resolve(document, Value(value, &(*array)[0]));
  const base::ByteVec* kind = head->as_name();
  if (kind == nullptr) return;
  const std::string_view family = base::as_chars(*kind);
  // The index of the entry that holds the underlying space: the base comes right after the family
  // name, while a Separation or DeviceN space has its colorant names at 1 and its alternate at 2.
  std::size_t inner = 0;
  if (family == "Indexed" || family == "I" || family == "Pattern") {
    inner = 1;
  } else if (family == "Separation") {
    inner = 2;
  } else if (family == "DeviceN") {
    inner = 2;
  } else {
    // ICCBased, CalRGB, Lab and other families arrive here too; family_of_name gives None for
    // them, so they mark nothing.
    mark(use, family_of_name(family));  // [/DeviceRGB] and the like
    return;
  }
  // A bare [/Pattern] has one entry, so index 1 is past its end and no family is marked.
  if (inner < array->size()) mark_space(document, Value(value, &(*array)[inner]), use, depth + 1);
}

// The text state a content stream shows text with; q and Q save and
// restore it with the rest of the graphics state.
struct TextState {
  // Empty until a Tf names a font; font_entry finds nothing for an empty name, so text shown
  // before that records no font.
  base::ByteVec font;  // the font resource's name
  double mode = 0;
};
constexpr double kInvisible = 3;
// Deeper nesting than any real content.
constexpr std::size_t kMaxSavedStates = 256;

// A stream to scan and the resources its names are looked up in.
struct Job {
  // Already resolved, and known to be a stream: add puts nothing else in the list, and scan relies
  // on it. The depth is 0 for page contents, 1 for annotation appearances, and one more than the
  // caller's for what a stream reaches.
  Value stream;
  Dict resources;
  std::size_t depth;
};

// Used in two phases: add_page queues the starting streams, then run empties the queue. It holds
// references to the document and the scan, so both must outlive it.
class ContentWalk {
 public:
  ContentWalk(const cos::Document& document, ColourScan& scan) : document_(document), scan_(scan) {}

  // Queues a stream unless it lies too deep, was queued before, or isn't a stream. The value
  // should come as it is stored, since a resolved one no longer shows the reference that seen_ is
  // keyed by.
  void add(const Value& value, const Dict& resources, std::size_t depth) {
    // Tested before the reference enters seen_, so a stream first met too deep can still be
    // scanned when a shorter path leads to it.
    if (depth > kMaxContentDepth) return;
    // This stops a form that draws itself from being queued again and again, and spares a second
    // scan of a form shared by many pages.
    if (const auto id = value->as_reference(); id && !seen_.insert(*id).second) return;
    const Value resolved = cos::resolve(document_, value);
    if (!resolved->as_stream()) return;
    jobs_.push_back({resolved, resources, depth});
  }

  // A stream with resources of its own uses them; others inherit.
  void add_own(const Value& value, const Dict& inherited, std::size_t depth) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document_, value);
    if (!stream) return;
    const Dict dict(stream, &stream->dict);
    const Dict own = cos::dictionary(document_, dict, names::kResources);
    // The value is handed on rather than the stream found above, so that a reference reaches add
    // as a reference.
    add(value, own ? own : inherited, depth);
  }

  void add_page(const model::Page& page) {
    const Dict dict(page.dictionary);
    const Dict resources = cos::dictionary(document_, dict, names::kResources);
    const Value contents = cos::resolve(document_, dict, names::kContents);
    if (const cos::Object::Array* parts = contents->as_array()) {
      for (const cos::Object& part : *parts) add(Value(contents, &part), resources, 0);
    } else {
      // The stored entry is queued instead of the resolved contents, because add needs the
      // reference to recognise a stream it has met.
      const cos::Object* stored = page.dictionary.get(names::kContents);
      if (stored != nullptr) add(Value(dict, stored), resources, 0);
    }
    if (const auto annots = cos::array(document_, dict, names::kAnnots)) {
      for (const cos::Object& annot : *annots) add_appearances(cos::dictionary(document_, Value(annots, &annot)));
    }
  }

  void run() {
    while (!jobs_.empty()) {
      // The job is copied and taken off before scanning, since scan may push new jobs and a
      // reference into the vector would not survive its growth.
      const Job job = jobs_.back();
      jobs_.pop_back();
      scan(job);
    }
  }

 private:
  // An entry of /AP is either a stream or a dictionary of streams by state name. Each state is
  // queued, whichever one the annotation currently selects. Nothing is inherited: without
  // /Resources of its own an appearance finds no named resource, though operators such as rg still
  // count.
  void add_appearances(const Dict& annot) {
    if (!annot) return;
    const Dict ap = cos::dictionary(document_, annot, names::kAP);
    if (!ap) return;
    for (const auto& [key, entry] : ap->iter()) {
      const Value state(ap, &entry);
      if (cos::stream(document_, state)) {
        add_own(state, {}, 1);
      } else if (const Dict states = cos::dictionary(document_, state)) {
        for (const auto& [name, appearance] : states->iter()) add_own(Value(states, &appearance), {}, 1);
      }
    }
  }

  // Gives an empty value when the resources, the category or the name is missing, so operators
  // with bad operands need no check of their own. What it returns is resolved; callers that need
  // the stored reference look the entry up again.
  Value resource(const Dict& resources, std::string_view category, const base::ByteVec& name) {
    if (!resources || name.empty()) return Value();
    const Dict group = cos::dictionary(document_, resources, category);
    if (!group) return Value();
    return cos::resolve(document_, group, base::as_chars(name));
  }

  // Device names are taken as they are, before the resources are searched. A plain Pattern stops
  // here as well and marks nothing, since the pattern's own colours are read when scn names it.
  void use_space_name(const Dict& resources, const base::ByteVec& name) {
    if (name.empty()) return;
    const Family family = family_of_name(base::as_chars(name));
    if (family != Family::None || base::as_chars(name) == "Pattern") {
      mark(scan_.use, family);
      return;
    }
    const Value space = resource(resources, names::kColorSpace, name);
    if (space) mark_space(document_, space, scan_.use);
  }

  void use_pattern(const Job& job, const base::ByteVec& name) {
    // The name is the last operand of scn, after the colour components of an uncoloured pattern.
    // When the last operand is a number the name is empty, and the lookup ends here.
    const Value pattern = resource(job.resources, names::kPattern, name);
    if (!pattern) return;
    if (const cos::Resolved<cos::Stream> tiling = cos::stream(document_, pattern)) {
      add_own(pattern, job.resources, job.depth + 1);
    } else if (const Dict shading_pattern = cos::dictionary(document_, pattern)) {
      use_shading(cos::resolve(document_, shading_pattern, names::kShading));
    }
  }

  void use_shading(const Value& shading) {
    const Dict dict = cos::dictionary(document_, shading);
    if (dict) mark_space(document_, cos::resolve(document_, dict, names::kColorSpace), scan_.use);
  }

  // Whatever isn't a Form is treated as an image, which uses colour through its /ColorSpace. For a
  // form the second lookup of the same name can't fail, as resource has just found it in the same
  // dictionary.
  void use_xobject(const Job& job, const base::ByteVec& name) {
    const Value xobject = resource(job.resources, names::kXObject, name);
    const cos::Resolved<cos::Stream> stream = xobject ? cos::stream(document_, xobject) : cos::Resolved<cos::Stream>();
    if (!stream) return;
    const base::ByteVec* subtype = stream->dict.get_name(names::kSubtype);
    if (subtype != nullptr && base::as_chars(*subtype) == "Form") {
      // Found again by reference, so the visited set sees it.
      const cos::Object* stored = cos::dictionary(document_, job.resources, names::kXObject)->get(base::as_chars(name));
      add_own(Value(job.resources, stored), job.resources, job.depth + 1);
    } else {
      mark_space(document_, cos::resolve(document_, Dict(stream, &stream->dict), names::kColorSpace), scan_.use);
    }
  }

  // A font object, and the descendants of a Type 0 font, as drawn with.
  void keep_font(const cos::Object& stored, const Dict& font) {
    // Done before the dictionary is tested, so a reference is recorded even if it leads to no font
    // dictionary.
    keep_one(stored);
    if (!font) return;
    if (const auto descendants = cos::array(document_, font, names::kDescendantFonts)) {
      for (const cos::Object& descendant : *descendants) keep_one(descendant);
    }
  }

  void keep_one(const cos::Object& stored) {
    if (const auto id = stored.as_reference()) {
      scan_.fonts.insert(id->number);
    } else if (const cos::Dictionary* direct = stored.as_dict()) {
      scan_.keep_direct_font(*direct);
    }
  }

  void keep_all_fonts(const Dict& resources) {
    const Dict group = resources ? cos::dictionary(document_, resources, names::kFont) : Dict();
    if (!group) return;
    for (const auto& [key, entry] : group->iter()) keep_font(entry, cos::dictionary(document_, Value(group, &entry)));
  }

  // The pointer returned points into the dictionary that group receives, so the caller has to keep
  // group for as long as it uses the entry.
  const cos::Object* font_entry(const Job& job, const base::ByteVec& name, Dict& group) {
    group = job.resources && !name.empty() ? cos::dictionary(document_, job.resources, names::kFont) : Dict();
    return group ? group->get(base::as_chars(name)) : nullptr;
  }

  // Text is shown with the selected font: it needs its program unless the
  // text is invisible (rendering mode 3, as a recognised-text layer is),
  // which PDF/A exempts.
  void show_text(const Job& job, const TextState& text) {
    if (text.mode == kInvisible) return;
    Dict group;
    if (const cos::Object* stored = font_entry(job, text.font, group)) {
      keep_font(*stored, cos::dictionary(document_, Value(group, stored)));
    }
  }

  // A selected Type 3 font's glyph procedures are content drawn with it.
  void select_font(const Job& job, const base::ByteVec& name) {
    // The glyph procedures are queued as soon as Tf selects the font, whichever glyphs are shown
    // later and whatever the rendering mode.
    Dict group;
    const cos::Object* stored = font_entry(job, name, group);
    if (stored == nullptr) return;
    const Dict font = cos::dictionary(document_, Value(group, stored));
    if (!font) return;
    const base::ByteVec* subtype = font->get_name(names::kSubtype);
    if (subtype == nullptr || base::as_chars(*subtype) != "Type3") return;
    const Dict own = cos::dictionary(document_, font, names::kResources);
    const Dict procs = cos::dictionary(document_, font, names::kCharProcs);
    if (!procs) return;
    // Procedures fall back on the resources of the stream that selected the font when the font has
    // none.
    for (const auto& [glyph, proc] : procs->iter()) add(Value(procs, &proc), own ? own : job.resources, job.depth + 1);
  }

  void use_graphics_state(const Job& job, const base::ByteVec& name) {
    const Dict state = cos::dictionary(document_, resource(job.resources, names::kExtGState, name));
    if (!state) return;
    // /SMask may also be the name None; that gives no dictionary, and there is no group to scan.
    const Dict mask = cos::dictionary(document_, state, names::kSMask);
    if (!mask) return;
    const cos::Object* group = mask->get(names::kG);
    if (group != nullptr) add_own(Value(mask, group), job.resources, job.depth + 1);
  }

  void use_inline_image(const Job& job, const cos::Dictionary& image) {
    // The short and the long key are both looked at. An array such as [/I /RGB 255 t] needs no
    // translation, since mark_space knows the abbreviations as well.
    for (std::string_view key : {std::string_view("CS"), names::kColorSpace}) {
      const cos::Object* space = image.get(key);
      if (space == nullptr) continue;
      if (space->as_name()) {
        use_space_name(job.resources, *space->as_name());
      } else {
        mark_space(document_, Value(*space), scan_.use);
      }
    }
    for (std::string_view key : {std::string_view("F"), names::kFilter}) {
      const cos::Object* filter = image.get(key);
      if (filter == nullptr) continue;
      auto is_lzw = [](const cos::Object& f) { return f.is_name("LZW") || f.is_name("LZWDecode"); };
      if (is_lzw(*filter)) scan_.inline_lzw = true;
      if (const cos::Object::Array* list = filter->as_array()) {
        // The flag is combined with its old value, so a later filter or image that isn't LZW can't
        // clear it.
        for (const cos::Object& f : *list) scan_.inline_lzw = scan_.inline_lzw || is_lzw(f);
      }
    }
  }

  void scan(const Job& job) {
    const cos::Stream* stream = job.stream->as_stream();
    auto data = stream->decoded_content_limited(kMaxDecodedBytes);
    if (!data) {
      // What the stream draws can't be known when it fails to decode or exceeds the size limit, so
      // the fonts it could select are kept.
      keep_all_fonts(job.resources);
      return;
    }
    const content::Content parsed = content::parse(*data);
    // A stream starts from the state its caller leaves, which this walk
    // does not follow: its text counts as visible until it says otherwise.
    TextState text;
    std::vector<TextState> saved;
    // Counts the q operators past the limit, to keep q and Q paired. With 300 nested q, 256 states
    // are stored and 44 counted; the first 44 Q only lower the count, and the 45th restores the
    // newest stored state.
    std::size_t unsaved = 0;
    for (const content::OperationView op : parsed.operations) {
      const std::string_view o = op.keyword();
      // A missing operand, or one that isn't a name, becomes an empty name, which the lookups
      // below treat as nothing found.
      auto name = [&](std::size_t index) {
        const std::optional<base::ByteVec> n = op.name(index);
        return n ? *n : base::ByteVec();
      };
      if (o == "g" || o == "G") {
        // Setting a colour counts as using it, whether or not something is painted with it
        // afterwards.
        scan_.use.gray = true;
      } else if (o == "rg" || o == "RG") {
        scan_.use.rgb = true;
      } else if (o == "k" || o == "K") {
        scan_.use.cmyk = true;
      } else if (o == "cs" || o == "CS") {
        use_space_name(job.resources, name(0));
      } else if ((o == "scn" || o == "SCN") && !op.operands().empty()) {
        use_pattern(job, name(op.operands().size() - 1));
      } else if (o == "sh") {
        use_shading(resource(job.resources, names::kShading, name(0)));
      } else if (o == "Do") {
        // A form that shows text without choosing a font uses this one.
        show_text(job, text);
        use_xobject(job, name(0));
      } else if (o == "Tf") {
        text.font = name(0);
        select_font(job, text.font);
      } else if (o == "Tr") {
        // An operand that is missing or no number gives mode 0, which is visible, so the font is
        // kept rather than dropped.
        text.mode = op.number(0).value_or(0);
      } else if (o == "Tj" || o == "TJ" || o == "'" || o == "\"") {
        show_text(job, text);
      } else if (o == "q") {
        // Past the limit a q saves nothing, and its Q restores nothing.
        if (saved.size() < kMaxSavedStates) {
          saved.push_back(text);
        } else {
          ++unsaved;
        }
      } else if (o == "Q") {
        if (unsaved > 0) {
          // Surplus q operators were the innermost, so their Q come first and must be used up
          // before a stored state is restored. A Q with nothing to match is ignored.
          --unsaved;
        } else if (!saved.empty()) {
          text = saved.back();
          saved.pop_back();
        }
      } else if (o == "gs") {
        use_graphics_state(job, name(0));
      } else if (o == "BI" && op.inline_image() != nullptr) {
        use_inline_image(job, op.inline_image()->dictionary);
      }
    }
  }

  const cos::Document& document_;
  ColourScan& scan_;
  std::vector<Job> jobs_;
  // References already queued, shared by the whole walk and not reset between pages.
  std::set<cos::ObjectId> seen_;
};

}  // namespace

void ColourScan::keep_direct_font(const cos::Dictionary& font) {
  // Looking for an equal font comes before the size test, so meeting a known font again with 256
  // in the list doesn't cause an overflow.
  if (direct_fonts_overflow || std::find(direct_fonts.begin(), direct_fonts.end(), font) != direct_fonts.end()) return;
  if (direct_fonts.size() == kMaxDirectFonts) {
    // The 257th distinct font gives up the list: from then on draws_direct_font answers true for
    // whatever it is asked, and the stored copies serve no purpose.
    direct_fonts_overflow = true;
    direct_fonts.clear();
    return;
  }
  direct_fonts.push_back(font);
}

bool ColourScan::draws_direct_font(const cos::Dictionary& font) const {
  return direct_fonts_overflow || std::find(direct_fonts.begin(), direct_fonts.end(), font) != direct_fonts.end();
}

void scan_object_colour(const cos::Document& document, const cos::Dictionary& dict, ColourUse& use) {
  const Dict d(dict);
  // The dictionary may itself be a resource dictionary or may hold one under /Resources, so both
  // are searched for default spaces.
  for (const Dict& holder : {d, cos::dictionary(document, d, names::kResources)}) {
    if (!holder) continue;
    if (const Dict spaces = cos::dictionary(document, holder, names::kColorSpace)) {
      use.default_rgb = use.default_rgb || spaces->contains_key("DefaultRGB");
      use.default_cmyk = use.default_cmyk || spaces->contains_key("DefaultCMYK");
    }
  }
  // In an image this entry is a colour space; in a resource dictionary it is a dictionary of named
  // spaces, which is neither name nor array, so mark_space leaves it alone.
  if (const cos::Object* space = dict.get(names::kColorSpace)) mark_space(document, Value(d, space), use);
  const base::ByteVec* group = dict.get_name(names::kS);
  if (group != nullptr && base::as_chars(*group) == "Transparency") {
    if (const cos::Object* space = dict.get(names::kCS)) mark_space(document, Value(d, space), use);
  }
}

void scan_content_colour(const cos::Document& document, const std::vector<model::Page>& pages, ColourScan& scan) {
  ContentWalk walk(document, scan);
  // One walk serves the whole set of pages, so a form referenced from many of them is scanned
  // once.
  for (const model::Page& page : pages) walk.add_page(page);
  walk.run();
}

ColourScan scan_colour_use(const cos::Document& document) {
  ColourScan scan;
  for_each_object(document, [&](cos::ObjectId, const cos::Object& object) {
    // as_dict also gives the dictionary of a stream, so an image's colour space counts here even
    // if no page draws the image.
    if (const cos::Dictionary* dict = object.as_dict()) scan_object_colour(document, *dict, scan.use);
  });
  scan_content_colour(document, model::pages(document), scan);
  return scan;
}

}  // namespace vl::preflight::detail
