/*
 * Changes a document in place towards a PDF/A level and returns the notes on what was changed
 * together with the findings that remain. The catalog is edited as a copy and stored back first,
 * then pages, then the other objects, and the XMP metadata comes last because its claim depends on
 * what is left. Object edits are collected during a walk and written after it. The steps share
 * counters, which become notes near the end, and a list of CIDFonts whose change has to wait for
 * the walk.
 */
#include "preflight/fix.hpp"

#include <algorithm>
#include <array>

#include "cid_collection.hpp"
#include "colour_scan.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "identification.hpp"
#include "model/page.hpp"
#include "output_intent.hpp"
#include "preflight/check.hpp"
#include "preflight/icc.hpp"
#include "preflight/limits.hpp"
#include "preflight/xmp.hpp"
#include "reading.hpp"

namespace vl::preflight {
namespace {

namespace names = cos::names;
using detail::Dict;
using detail::Value;

constexpr std::string_view kIntentCondition = "sRGB IEC61966-2.1";

// Tallies that report_counters turns into one note per kind, leaving out those at zero. Changes to
// the catalog are noted directly instead.
struct Counters {
  std::size_t actions = 0;
  std::size_t print_flags = 0;
  std::size_t images = 0;
  std::size_t multimedia = 0;
  std::size_t embedded_files = 0;
  std::size_t collections = 0;
};

bool is_multimedia_annotation(const cos::Dictionary& dict) {
  return detail::name_text(dict, names::kType) == "Annot" &&
         detail::is_name_in(detail::name_text(dict, names::kSubtype), FORBIDDEN_ANNOTATIONS);
}

// Looks at the value itself and doesn't follow a reference; an action that is an object of its own
// is caught by null_forbidden_actions. Streams are excluded explicitly because as_dict answers for
// them too.
bool is_forbidden_direct_action(const cos::Object& value) {
  const cos::Dictionary* dict = value.as_dict();
  return dict != nullptr && !value.as_stream() && detail::has_forbidden_type(*dict) && detail::is_action(*dict);
}

// Good for one run: the counters and notes build up in its fields, and run moves the notes out
// into the report.
class Fixer {
 public:
  Fixer(cos::Document& document, PdfaLevel level) : document_(document), level_(level) {}

  base::Result<FixReport, cos::Error> run() {
    // Encryption goes before the other edits, and the note is written once the removal has
    // succeeded.
    if (document_.trailer().contains_key(names::kEncrypt)) {
      VL_CHECK(document_.remove_security());
      note("Removed encryption");
    }
    const std::optional<cos::ObjectId> root = document_.root_id();
    if (!root) return base::err(cos::Error::syntax("no catalog", 0));
    catalog_ = detail::catalog(document_);
    VL_CHECK(fix_catalog());
    // The edited copy is stored before the steps below read the document again. Nothing writes
    // catalog_ back after this, so a later change to the catalog has to go through the document,
    // as write_metadata does.
    VL_CHECK(
        document_.update_dictionary(root->number, root->generation, [&](cos::Dictionary& dict) { dict = catalog_; }));
    for (const model::Page& page : model::pages(document_)) {
      if (!page.dictionary.contains_key(names::kAA)) continue;
      VL_CHECK(document_.update_dictionary(page.id.number, page.id.generation,
                                           [](cos::Dictionary& dict) { dict.remove(names::kAA); }));
      ++counters_.actions;
    }
    VL_CHECK(fix_objects());
    // Comes after fix_objects, whose strip_actions must still be able to recognise the action that
    // an /A refers to. Nulling the actions first would leave such /A entries in place, pointing at
    // null.
    null_forbidden_actions();
    report_counters();
    VL_CHECK(write_metadata(*root));
    // The check runs again after the metadata is written, so the findings returned describe the
    // finished document.
    return FixReport{std::move(changes_), preflight_check(document_, level_)};
  }

 private:
  void note(std::string text) { changes_.push_back(std::move(text)); }

  base::Status<cos::Error> fix_catalog() {
    if (catalog_.remove(names::kAA)) note("Removed the document's additional actions");
    const Dict c(catalog_);
    // An open action that is a destination array gives no dictionary here and is kept.
    if (const Dict open = cos::dictionary(document_, c, names::kOpenAction);
        open && detail::has_forbidden_type(*open)) {
      catalog_.remove(names::kOpenAction);
      note("Removed the open action");
    }
    if (const Dict tree = cos::dictionary(document_, c, names::kNames);
        tree && tree->contains_key(names::kJavaScript)) {
      // The name tree's root is copied, trimmed and stored directly in the catalog, so where
      // /Names was a reference the object it named stays unchanged and the other name trees are
      // carried over.
      cos::Dictionary copy = *tree;
      copy.remove(names::kJavaScript);
      catalog_.set(names::kNames, cos::Object(std::move(copy)));
      note("Removed document-level JavaScript");
    }
    VL_CHECK(fix_form());
    // This flag and the form's /XFA share one note, so the note has to wait until fix_form has run
    // and both have been looked at.
    if (catalog_.remove(names::kNeedsRendering)) xfa_removed_ = true;
    if (xfa_removed_) note("Removed the XFA form");
    VL_CHECK(fix_optional_content());
    add_output_intent();
    return base::Unit{};
  }

  // Edits the dictionary stored under key of holder: in the object a
  // reference names, or in place when it is direct.
  base::Status<cos::Error> edit_entry(cos::Dictionary& holder, std::string_view key,
                                      const std::function<void(cos::Dictionary&)>& edit) {
    // A direct dictionary is changed inside holder and lasts only if the caller stores holder; one
    // behind a reference is changed in the document at once. A missing key, or a value of another
    // kind, counts as success without calling edit.
    cos::Object* stored = holder.get_mut(key);
    if (stored == nullptr) return base::Unit{};
    if (const auto id = stored->as_reference()) return document_.update_dictionary(id->number, id->generation, edit);
    if (cos::Dictionary* dict = stored->as_dict_mut(); dict != nullptr && !stored->as_stream()) edit(*dict);
    return base::Unit{};
  }

  base::Status<cos::Error> fix_form() {
    bool need = false;
    auto edit = [&](cos::Dictionary& form) {
      // The removal stands to the left of ||, since on the right it would be skipped once the flag
      // is true. The same order is used wherever a removal is combined with a flag below.
      need = form.remove(names::kNeedAppearances).has_value() || need;
      xfa_removed_ = form.remove(names::kXFA).has_value() || xfa_removed_;
    };
    VL_CHECK(edit_entry(catalog_, names::kAcroForm, edit));
    if (need) note("Cleared NeedAppearances");
    return base::Unit{};
  }

  base::Status<cos::Error> fix_optional_content() {
    bool named = false;
    bool states = false;
    // The position of the configuration being fixed: 0 for /D, then 1 and up through /Configs.
    // Named entries are counted too, so a nameless third entry becomes "Configuration 3" even if
    // the two before it have names.
    std::size_t index = 0;
    auto fix_config = [&](cos::Dictionary& config) {
      if (!config.contains_key(names::kName)) {
        const std::string name = index == 0 ? "Default" : "Configuration " + std::to_string(index);
        config.set(names::kName, cos::Object(cos::PdfString::from_text(name)));
        named = true;
      }
      states = config.remove(names::kAS).has_value() || states;
    };
    // The callback below returns nothing, so a failure inside it is carried out through this
    // variable and checked after edit_entry.
    base::Status<cos::Error> result = base::Unit{};
    VL_CHECK(edit_entry(catalog_, names::kOCProperties, [&](cos::Dictionary& properties) {
      index = 0;
      if (auto s = edit_entry(properties, names::kD, fix_config); !s) result = s;
      const cos::Object* configs = properties.get(names::kConfigs);
      if (configs == nullptr) return;
      // An indirect /Configs array is copied in, so its direct members can change.
      const Value list = cos::resolve(document_, Value(*configs));
      if (!list->as_array()) return;
      cos::Object::Array copy = *list->as_array();
      for (cos::Object& element : copy) {
        // Raised before the element is looked at, because 0 belongs to /D.
        ++index;
        if (const auto id = element.as_reference()) {
          if (auto s = document_.update_dictionary(id->number, id->generation, fix_config); !s) result = s;
        } else if (cos::Dictionary* dict = element.as_dict_mut(); dict != nullptr && !element.as_stream()) {
          fix_config(*dict);
        }
      }
      // The array is stored directly in the properties, also when it was a reference before.
      // Elements that are references stay references, their objects having been updated in the
      // loop.
      properties.set(names::kConfigs, cos::Object(std::move(copy)));
    }));
    VL_CHECK(std::move(result));
    if (named) note("Named the optional content configurations");
    if (states) note("Removed automatic states from the optional content configurations");
    return base::Unit{};
  }

  void add_output_intent() {
    // An intent that is already there is left alone, and testing for it first spares the scan of
    // the whole document's colours.
    if (detail::pdfa_output_intent(document_, catalog_).present) return;
    if (detail::scan_colour_use(document_).use.cmyk) return;  // left to the user: no CMYK profile is made
    const std::vector<std::uint8_t> icc = icc::build_srgb_icc();
    // /N is the number of colour components of the profile, three for RGB.
    cos::Stream profile = cos::Stream::new_compressed(cos::Dictionary::from_iter({{names::kN, cos::Object(3)}}), icc);
    auto profile_id = document_.add_object(cos::Object(std::move(profile)));
    if (!profile_id) return;
    cos::Dictionary intent = cos::Dictionary::from_iter({
        {names::kType, cos::Object::name(names::kOutputIntent)},
        {names::kS, cos::Object::name(names::kGTS_PDFA1)},
        {names::kOutputConditionIdentifier, cos::Object(cos::PdfString::from_text(kIntentCondition))},
        {names::kInfo, cos::Object(cos::PdfString::from_text(kIntentCondition))},
        {names::kDestOutputProfile, cos::Object(*profile_id)},
    });
    // Existing intents for other purposes are kept and the new one goes after them. The list
    // becomes a direct array in the catalog, which run stores afterwards.
    const auto existing = cos::array(document_, Dict(catalog_), names::kOutputIntents);
    cos::Object::Array intents = existing ? *existing : cos::Object::Array{};
    intents.push_back(cos::Object(std::move(intent)));
    catalog_.set(names::kOutputIntents, cos::Object(std::move(intents)));
    note("Added an sRGB output intent");
  }

  // Removes /AA, and /A when it is forbidden; whether anything went.
  bool strip_actions(cos::Dictionary& dict) {
    bool removed = dict.remove(names::kAA).has_value();
    // The action is judged through the document, so one given by reference is recognised too; the
    // entry goes from this dictionary here, and the action object itself is nulled later.
    if (const cos::Object* action = dict.get(names::kA); action && detail::is_forbidden_action(document_, *action)) {
      dict.remove(names::kA);
      removed = true;
    }
    // Counted once per dictionary, even when both /AA and /A went.
    if (removed) ++counters_.actions;
    return removed;
  }

  bool set_print_flags(cos::Dictionary& dict) {
    if (detail::name_text(dict, names::kType) != "Annot" || detail::name_text(dict, names::kSubtype) == "Popup") {
      return false;
    }
    const std::int64_t flags = dict.get_i64(names::kF).value_or(0);
    // Sets the bit of value 4, clears those of 32, 2 and 1, and keeps the rest. A missing /F
    // counts as 0 and becomes 4; 66 becomes 70 and then 68; 4 stays 4 and is no change.
    const std::int64_t wanted = (flags | 4) & ~std::int64_t{0x23};
    if (wanted == flags) return false;
    dict.set(names::kF, cos::Object(wanted));
    ++counters_.print_flags;
    return true;
  }

  bool mark_embedded_file(cos::Dictionary& dict) {
    // Applies at level 3b alone, to file specifications that embed a file; a relationship already
    // stated is never overwritten.
    if (level_ != PdfaLevel::Pdfa3b || detail::name_text(dict, names::kType) != "Filespec" ||
        !dict.contains_key(names::kEF) || dict.contains_key(names::kAFRelationship)) {
      return false;
    }
    dict.set(names::kAFRelationship, cos::Object::name(names::kUnspecified));
    ++counters_.embedded_files;
    return true;
  }

  // A composite font whose CIDFont names its CMap's collection in other
  // letters, or a later supplement, is given the CMap's: in the font itself
  // when it holds the CIDFont, else in the CIDFont's object once the walk
  // is done.
  bool mend_collection(cos::Dictionary& font) {
    auto mismatch = detail::collection_mismatch(document_, font);
    if (!mismatch || !mismatch->mended) return false;
    ++counters_.collections;
    // The chain needs no checks: collection_mismatch fills mended only after finding a non-empty
    // /DescendantFonts array directly in the font, whose first entry is a reference or a plain
    // dictionary.
    cos::Object& first = font.get_mut(names::kDescendantFonts)->as_array_mut()->front();
    if (const auto id = first.as_reference()) {
      cid_fonts_.emplace_back(*id, std::move(*mismatch->mended));
      // False, because the font itself is unchanged and needn't be stored again; the CIDFont's
      // object is updated from cid_fonts_ at the end of fix_objects.
      return false;
    }
    first.as_dict_mut()->set(names::kCIDSystemInfo, cos::Object(std::move(*mismatch->mended)));
    return true;
  }

  // Mends one annotation or form field (its actions and print flags), one
  // embedded-file entry (its /AFRelationship) and one composite font (its
  // CIDFont's collection).
  bool fix_dictionary(cos::Dictionary& dict) {
    bool changed = mend_collection(dict);
    // Form fields without a /Type get in by their /FT. They can carry actions, while
    // set_print_flags tests for an annotation itself and leaves them alone.
    if (detail::name_text(dict, names::kType) == "Annot" || dict.contains_key(names::kFT)) {
      changed = strip_actions(dict);
      changed = set_print_flags(dict) || changed;
    }
    return mark_embedded_file(dict) || changed;
  }

  // Direct values inside object: forbidden actions and multimedia
  // annotations are taken out of what holds them; the dictionaries of
  // annotations, fields and file specifications are fixed.
  bool fix_nested(cos::Object& object) {
    bool changed = false;
    struct Pending {
      cos::Object* value;
      std::size_t depth;
    };
    // An explicit stack takes the place of recursion. Its pointers stay valid because a container
    // is edited completely before its children are pushed and isn't changed again afterwards; a
    // new step that edits a container has to keep to that order.
    std::vector<Pending> stack{{&object, 0}};
    while (!stack.empty()) {
      const Pending at = stack.back();
      stack.pop_back();
      cos::Object& value = *at.value;
      // It counts what it condemns, so it must see each child once. std::remove_if applies it once
      // per element, and the dictionary loop does the same.
      auto drop = [&](const cos::Object& child) {
        if (is_forbidden_direct_action(child)) {
          ++counters_.actions;
          return true;
        }
        if (child.as_dict() && !child.as_stream() && is_multimedia_annotation(*child.as_dict())) {
          ++counters_.multimedia;
          return true;
        }
        return false;
      };
      if (cos::Object::Array* array = value.as_array_mut()) {
        const auto end = std::remove_if(array->begin(), array->end(), drop);
        changed = changed || end != array->end();
        array->erase(end, array->end());
      } else if (cos::Dictionary* dict = value.as_dict_mut()) {
        // Depth 0 is the object fix_objects passed in, whose own dictionary has had its turn
        // there; calling this again would repeat the work and could count a mismatch twice.
        if (at.depth > 0) changed = fix_dictionary(*dict) || changed;
        // Keys are gathered first, because removing entries while iterating over the dictionary
        // would disturb the iteration.
        std::vector<std::string> doomed;
        for (const auto& [key, child] : dict->iter()) {
          if (drop(child)) doomed.emplace_back(base::as_chars(key));
        }
        for (const std::string& key : doomed) dict->remove(key);
        changed = changed || !doomed.empty();
      } else {
        // Numbers, names and references end here. A reference isn't followed, since the object it
        // names gets its own turn in fix_objects.
        continue;
      }
      // A container at the limit has had its unwanted entries removed, but what lies inside its
      // children isn't visited.
      if (at.depth >= kMaxNestingDepth) continue;
      if (cos::Object::Array* array = value.as_array_mut()) {
        // Pushed from last to first, so that the elements come off the stack in their array order.
        for (auto it = array->rbegin(); it != array->rend(); ++it) stack.push_back({&*it, at.depth + 1});
      } else if (cos::Dictionary* dict = value.as_dict_mut()) {
        dict->for_each_mut([&](const auto&, cos::Object& child) { stack.push_back({&child, at.depth + 1}); });
      }
    }
    return changed;
  }

  base::Status<cos::Error> unlink_annotation(cos::ObjectId id) {
    for (const model::Page& page : model::pages(document_)) {
      const auto annots = cos::array(document_, Dict(page.dictionary), names::kAnnots);
      if (!annots) continue;
      cos::Object::Array kept;
      for (const cos::Object& annot : *annots) {
        // A directly written annotation has no reference, so it never equals id and is kept.
        if (annot.as_reference() != id) kept.push_back(annot);
      }
      // Pages that don't list the annotation aren't touched. On the others /Annots becomes a
      // direct array, even if it was a reference.
      if (kept.size() == annots->size()) continue;
      VL_CHECK(document_.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& dict) {
        dict.set(names::kAnnots, cos::Object(std::move(kept)));
      }));
    }
    return base::Unit{};
  }

  bool fix_image(cos::Stream& stream) {
    cos::Dictionary& dict = stream.dict;
    bool changed = false;
    // An /Interpolate that is already false stays as it is and doesn't count as a change.
    if (const cos::Object* interpolate = dict.get(names::kInterpolate); interpolate && interpolate->as_bool() == true) {
      dict.set(names::kInterpolate, cos::Object(false));
      changed = true;
    }
    changed = dict.remove(names::kAlternates).has_value() || changed;
    changed = dict.remove(names::kOPI).has_value() || changed;
    if (changed) ++counters_.images;
    return changed;
  }

  base::Status<cos::Error> fix_objects() {
    std::vector<cos::ObjectId> multimedia;
    // Changed copies wait here until the walk is over, so the document isn't modified while it is
    // being iterated over.
    std::vector<std::pair<cos::ObjectId, cos::Object>> replaced;
    detail::for_each_object(document_, [&](cos::ObjectId id, const cos::Object& stored) {
      const cos::Dictionary* dict = stored.as_dict();
      if (dict == nullptr) return;
      if (!stored.as_stream() && is_multimedia_annotation(*dict)) {
        multimedia.push_back(id);
        ++counters_.multimedia;
        // A multimedia annotation is replaced by null below, so mending it first would be wasted
        // and would inflate the other counters.
        return;
      }
      cos::Object copy = stored;
      bool changed = false;
      if (cos::Stream* stream = copy.as_stream_mut()) {
        // Only images have entries of the stream dictionary itself to clear; direct values inside
        // any stream's dictionary are still covered by fix_nested.
        if (detail::name_text(stream->dict, names::kSubtype) == "Image") changed = fix_image(*stream);
      } else {
        changed = fix_dictionary(*copy.as_dict_mut());
      }
      changed = fix_nested(copy) || changed;
      if (changed) replaced.emplace_back(id, std::move(copy));
    });
    // These whole-object copies were taken during the walk, so they must be stored before the
    // CIDFonts are updated and annotations unlinked. Stored later, the copy of a CIDFont or page
    // would overwrite those edits.
    for (auto& [id, object] : replaced) document_.set_object(id.number, id.generation, std::move(object));
    for (auto& entry : cid_fonts_) {
      const cos::ObjectId id = entry.first;
      VL_CHECK(document_.update_dictionary(id.number, id.generation, [&](cos::Dictionary& cid_font) {
        cid_font.set(names::kCIDSystemInfo, cos::Object(std::move(entry.second)));
      }));
    }
    // The annotation goes from its page and from the file: what else names
    // it (a structure element, a field's kids) then names nothing.
    for (const cos::ObjectId id : multimedia) {
      // Unlinking compares references and so doesn't need the annotation's content, which the next
      // line replaces with null.
      VL_CHECK(unlink_annotation(id));
      document_.set_object(id.number, id.generation, cos::Object());
    }
    return base::Unit{};
  }

  void null_forbidden_actions() {
    std::vector<cos::ObjectId> doomed;
    detail::for_each_object(document_, [&](cos::ObjectId id, const cos::Object& object) {
      if (is_forbidden_direct_action(object)) doomed.push_back(id);
    });
    // Nulling the object disarms it for whatever still refers to it, without having to find those
    // references.
    for (const cos::ObjectId id : doomed) document_.set_object(id.number, id.generation, cos::Object());
    counters_.actions += doomed.size();
  }

  void report_counters() {
    // A new counter needs a row here and a larger array size, or it is never reported. A count of
    // 3 actions reads "3: removed forbidden or additional actions".
    const std::array<std::pair<std::size_t, std::string_view>, 6> counted = {{
        {counters_.actions, "removed forbidden or additional actions"},
        {counters_.print_flags, "set annotations to print and show"},
        {counters_.images, "cleared image interpolation and alternates"},
        {counters_.multimedia, "removed multimedia annotations"},
        {counters_.embedded_files, "marked embedded files' relationship"},
        {counters_.collections, "gave CID fonts their CMaps' character collections"},
    }};
    for (const auto& [count, text] : counted) {
      if (count > 0) note(std::to_string(count) + ": " + std::string(text));
    }
  }

  // Written last, so that the identification is claimed only for a file
  // in which nothing is left that the fix can't remove.
  base::Status<cos::Error> write_metadata(cos::ObjectId root) {
    const std::vector<Finding> left = preflight_check(document_, level_);
    // Findings that can be fixed don't withhold the claim, since metadata faults are among what
    // this very step may still put right; a single one that can't be fixed does.
    const bool clean = std::none_of(left.begin(), left.end(), [](const Finding& f) { return !f.fixable; });
    // The catalog is read from the document again, as catalog_ is the copy from before the later
    // steps. Without earlier XMP the claims start from an empty text.
    const std::optional<std::string> old = detail::read_xmp(document_, detail::catalog(document_));
    xmp::Claims claims = detail::kept_claims(xmp::Properties::read(old.value_or("")), level_);
    claims.identify = clean;
    const std::string text = xmp::packet(document_, level_, claims);
    cos::Stream stream(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kMetadata)},
                                                   {names::kSubtype, cos::Object::name(names::kXML)}}),
                       base::to_vec(text));
    // The packet goes into a new object and the catalog is pointed at it; the earlier metadata
    // stream isn't edited.
    VL_TRY(const cos::ObjectId id, document_.add_object(cos::Object(std::move(stream))));
    VL_CHECK(document_.update_dictionary(root.number, root.generation,
                                         [&](cos::Dictionary& dict) { dict.set(names::kMetadata, cos::Object(id)); }));
    if (clean) {
      note("Identified the file as " + std::string(level_.label()) + " in its XMP metadata");
    } else {
      note("Wrote XMP metadata without identifying the file as " + std::string(level_.label()) +
           ", as findings the fix can't remove are left");
    }
    return base::Unit{};
  }

  cos::Document& document_;
  PdfaLevel level_;
  // Working copy of the catalog, valid from the start of run until it is stored back.
  cos::Dictionary catalog_;
  Counters counters_;
  std::vector<std::pair<cos::ObjectId, cos::Dictionary>> cid_fonts_;  // CIDFont objects to give a collection
  std::vector<std::string> changes_;
  bool xfa_removed_ = false;
};

}  // namespace

// The document is changed directly, so a caller that needs the original has to keep its own copy.
base::Result<FixReport, cos::Error> preflight_fix(cos::Document& document, PdfaLevel level) {
  return Fixer(document, level).run();
}

}  // namespace vl::preflight
