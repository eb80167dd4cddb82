/*
 * Sorts what changed since signing into categories and decides whether the certification level
 * permits them all. Analysis first gathers facts from the signed revision: its page contents,
 * annotation lists, metadata and grown /DSS objects. run then skips objects that are equal in both
 * revisions, has classify give the rest a verdict, and add files each verdict as allowed or not. A
 * last pass looks for freed objects that are still referred to. Objects are classified by what
 * they were when signed, so the facts must be complete before run starts.
 */
#include "sign/modification.hpp"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "annot/addressing.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "pdf/dss_growth.hpp"
#include "pdf/same_value.hpp"
#include "pdf/sig_names.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;
using detail::same_entry;

// The order matters: run sorts by it and uses each value as an index into kChangeCategories, so
// the two must stay in step.
enum class Change {
  Signature,
  Dss,
  Metadata,
  FormFill,
  Comments,
  Structure,
  PagesAddedRemoved,
  PageContent,
  Links,
  Other
};

// A category, and for signatures whether all that came is document time
// stamps (the only signing a no-changes certification allows).
struct Verdict {
  Change change;
  bool timestamp_only = false;
};

constexpr std::size_t kMaxParentDepth = 32;           // /Parent links followed for an inherited /FT
constexpr std::size_t kMaxReferenceWalk = 1'000'000;  // values visited looking for references to freed objects

// An empty docmdp means no certification level. Level 1 then leaves document time stamps, /DSS and
// metadata; level 2 adds other signatures and form filling; level 3 and no level add comments. The
// categories under default are refused at every level.
bool allowed(const Verdict& v, std::optional<int> docmdp) {
  switch (v.change) {
    case Change::Signature: return docmdp != 1 || v.timestamp_only;
    case Change::Dss:
    case Change::Metadata: return true;
    case Change::FormFill: return !docmdp || *docmdp == 2 || *docmdp == 3;
    case Change::Comments: return !docmdp || *docmdp == 3;
    default: return false;
  }
}

bool is_name(const cos::Dictionary& d, std::string_view key, std::string_view value) {
  const cos::Object* o = d.get(key);
  return o && o->is_name(value);
}

// Anything but an array gives an empty list, so a missing /Annots or /Fields compares like one
// with no elements.
std::vector<cos::ObjectId> referenced_ids(const cos::Object& value) {
  std::vector<cos::ObjectId> out;
  if (const auto* list = value.as_array())
    for (const cos::Object& e : *list)
      if (const auto id = e.as_reference()) out.push_back(*id);
  return out;
}

std::vector<cos::ObjectId> referenced_ids(const cos::Document& doc, const cos::Dictionary& d, std::string_view key) {
  return referenced_ids(*cos::resolve(doc, d, key));
}

// The ids of after that before lacks, in after's order.
std::vector<cos::ObjectId> added_ids(const std::vector<cos::ObjectId>& before,
                                     const std::vector<cos::ObjectId>& after) {
  const std::unordered_set<cos::ObjectId> known(before.begin(), before.end());
  std::vector<cos::ObjectId> out;
  for (const cos::ObjectId& id : after)
    if (!known.count(id)) out.push_back(id);
  return out;
}

cos::Dictionary acroform_dictionary(const cos::Document& doc) {
  const auto root = doc.root_id();
  if (!root) return {};
  const auto catalog = doc.object(root->number);
  if (!catalog->as_dict()) return {};
  const auto form = cos::resolve(doc, *catalog->as_dict(), names::kAcroForm);
  return form->as_dict() ? *form->as_dict() : cos::Dictionary();
}

class Analysis {
 public:
  Analysis(const cos::Document& c, const cos::Document& s) : c_(c), s_(s) {
    if (const auto root = s.root_id()) {
      const auto catalog = s.object(root->number);
      if (const cos::Dictionary* d = catalog->as_dict()) {
        if (const auto m = d->get_reference(names::kMetadata)) metadata_ = *m;
      }
    }
    // The information dictionary the signed revision named, and a new one
    // the current revision names (an object the signed one did not have).
    if (const auto info = s.trailer().get_reference(names::kInfo)) info_.insert(info->number);
    // An object the signed revision already had does not become metadata because the trailer now
    // names it; its changes are judged by what it was.
    if (const auto fresh = c.trailer().get_reference(names::kInfo); fresh && !signed_version(fresh->number))
      info_.insert(fresh->number);
    signed_pages();
    dss_ = detail::grown_dss_objects(c, s);
  }

  Modification run(std::optional<int> docmdp) {
    if (c_.root_id() != s_.root_id()) add({Change::Structure}, docmdp);
    for (std::uint32_t n : c_.object_numbers()) {
      // The tests run from cheap to costly: cross-reference entries, then values, then
      // classification.
      if (unchanged_entry(n)) continue;
      const auto current = c_.object(n);
      const auto signed_object = signed_version(n);
      if (signed_object && detail::same_value(**signed_object, *current)) continue;
      // No verdict means there is nothing to report for this object.
      if (const auto v = classify(n, *current, signed_object ? signed_object->get() : nullptr)) add(*v, docmdp);
    }
    freed_but_referenced(docmdp);
    Modification m;
    // One refused category makes the whole result NotPermitted, and then only the refused ones are
    // listed. The permitted ones are named only when nothing was refused.
    m.kind = not_allowed_.empty() ? Modification::Kind::Permitted : Modification::Kind::NotPermitted;
    // In the categories' order, not the order the objects came in, so the
    // same edits read the same on every file.
    std::vector<Change>& listed = not_allowed_.empty() ? allowed_ : not_allowed_;
    std::sort(listed.begin(), listed.end());
    for (Change ch : listed) m.changes.emplace_back(kChangeCategories[static_cast<std::size_t>(ch)]);
    return m;
  }

 private:
  using Ptr = cos::Document::ObjectPtr;

  // Each list holds a category once, but a category can be in both: at level 1 a document time
  // stamp puts Signature among the allowed, and an ordinary signature puts it among the refused.
  void add(const Verdict& v, std::optional<int> docmdp) {
    auto& list = allowed(v, docmdp) ? allowed_ : not_allowed_;
    if (std::find(list.begin(), list.end(), v.change) == list.end()) list.push_back(v.change);
  }

  // The signed revision's object n; none when it lacks it.
  std::optional<Ptr> signed_version(std::uint32_t n) const {
    auto r = s_.try_object(n);
    // A null object counts as absent, so a number filled later is treated as new.
    if (!r.ok() || (*r)->kind() == cos::Object::Kind::Null) return std::nullopt;
    return *r;
  }

  // Tells from the cross-reference entries alone that an object is the same. An object in an
  // object stream also needs its container unchanged: if 12 lies in stream 40, the entries of 12
  // must match and then those of 40. False only means that the values get compared.
  bool unchanged_entry(std::uint32_t n, int depth = 0) const {
    if (c_.is_changed(n)) return false;
    const auto a = c_.xref_entry(n);
    const auto b = s_.xref_entry(n);
    if (!a || !b || !(*a == *b)) return false;
    if (a->kind != cos::XrefEntry::kInObjectStream) return true;
    return depth == 0 && unchanged_entry(a->stream_number, 1);
  }

  // The signed pages' content streams, and the array objects that hold a
  // page's annotation list.
  void signed_pages() {
    auto pages = annot::page_ids(s_);
    // With no page list the sets stay empty. A changed content stream or annotation list then
    // falls to Other, which is refused at every level.
    if (!pages.ok()) return;
    for (const cos::ObjectId& page : *pages) {
      const auto dict = s_.object(page.number);
      if (!dict->as_dict()) continue;
      if (const auto annots = dict->as_dict()->get_reference(names::kAnnots)) annotation_lists_.insert(annots->number);
      const cos::Object* contents = dict->as_dict()->get(names::kContents);
      if (!contents) continue;
      const auto add_elements = [&](const cos::Object& array) {
        if (const auto* list = array.as_array())
          for (const cos::Object& e : *list)
            if (const auto id = e.as_reference()) page_contents_.insert(id->number);
      };
      if (const auto id = contents->as_reference()) {
        // The number is kept whether it names a stream or an array of streams: /Contents 9 0 R
        // with object 9 holding [10 0 R 11 0 R] records 9, 10 and 11.
        page_contents_.insert(id->number);
        add_elements(*s_.object(id->number));
      } else {
        add_elements(*contents);
      }
    }
  }

  // /FT of the field or of the nearest parent that has one.
  std::optional<std::string> field_type(const cos::Document& doc, const cos::Dictionary& d) const {
    const cos::Dictionary* at = &d;
    // Keeps the parent alive while at points into its dictionary.
    cos::Document::ObjectPtr holder;
    // The limit also ends a /Parent chain that loops; the field then has no type.
    for (std::size_t depth = 0; depth < kMaxParentDepth; ++depth) {
      if (const auto* ft = at->get_name(names::kFT)) return std::string(ft->begin(), ft->end());
      const auto parent = at->get_reference(names::kParent);
      if (!parent) return std::nullopt;
      holder = doc.object(parent->number);
      if (!holder->as_dict()) return std::nullopt;
      at = holder->as_dict();
    }
    return std::nullopt;
  }

  bool value_is_timestamp(const cos::Dictionary& d) const {
    const auto v = cos::resolve(c_, d, names::kV);
    return v->as_dict() && is_name(*v->as_dict(), names::kType, names::kDocTimeStamp);
  }

  // Judges a batch of added annotations by its weakest member. Signature widgets alone give
  // Signature, a signature and a text field give FormFill, and a widget with a note gives
  // Comments. An empty batch means the list changed without an addition and counts as Comments.
  Verdict new_annotations(const std::vector<cos::ObjectId>& ids) const {
    if (ids.empty()) return {Change::Comments};
    bool all_signatures = true, all_widgets = true, all_timestamps = true;
    for (const cos::ObjectId& id : ids) {
      const auto o = c_.object(id.number);
      const cos::Dictionary* d = o->as_dict();
      const bool widget = d && is_name(*d, names::kSubtype, names::kWidget);
      const bool signature = widget && field_type(c_, *d) == std::string(names::kSig);
      all_widgets = all_widgets && widget;
      all_signatures = all_signatures && signature;
      // One signature that is no document time stamp clears the flag for the batch, and level 1
      // then refuses it.
      all_timestamps = all_timestamps && signature && value_is_timestamp(*d);
    }
    if (all_signatures) return {Change::Signature, all_timestamps};
    if (all_widgets) return {Change::FormFill};
    return {Change::Comments};
  }

  Verdict acroform(const cos::Dictionary& d, const cos::Dictionary* o) const {
    // Without a signed version of this object the comparison is with the signed revision's form,
    // or with an empty dictionary if it had none. A form added later with just /Fields and
    // /SigFlags can thus still count as signing.
    const cos::Dictionary old = o ? *o : acroform_dictionary(s_);
    if (!detail::same_entries_without(d, old, {names::kFields, "SigFlags"})) return {Change::FormFill};
    const auto added = added_ids(referenced_ids(s_, old, names::kFields), referenced_ids(c_, d, names::kFields));
    // With no field added the flag is set, so a change of /SigFlags alone passes at level 1 too.
    if (added.empty()) return {Change::Signature, true};
    const Verdict v = new_annotations(added);
    // Elements of /Fields are fields, so a verdict of Comments for one without a widget is turned
    // into FormFill.
    return v.change == Change::Signature ? v : Verdict{Change::FormFill};
  }

  Verdict catalog(const cos::Dictionary& d, const cos::Dictionary* o) const {
    if (!o) return {Change::FormFill};
    // Any difference outside these five entries is a change of structure. The tests below tell the
    // five apart.
    if (!detail::same_entries_without(
            d, *o, {names::kAcroForm, sig::kDss, names::kPerms, names::kMetadata, names::kNeedsRendering}))
      return {Change::Structure};
    // The form is resolved on both sides, so it makes no difference whether the catalog holds it
    // directly or refers to it.
    if (!same_entry(d, *o, names::kAcroForm)) return acroform(acroform_dictionary(c_), nullptr);
    // The time stamp flag stays false, so a change of /Perms is refused at level 1.
    if (!same_entry(d, *o, names::kPerms)) return {Change::Signature};
    // Validation data added later is the security store's, not metadata.
    if (same_entry(d, *o, names::kMetadata)) return {Change::Dss};
    return {Change::Metadata};
  }

  Verdict page(const cos::Dictionary& d, const cos::Dictionary* o) const {
    if (!o) return {Change::Comments};
    // Everything but /Annots counts as content, /Rotate or /MediaBox as much as /Contents.
    if (!detail::same_entries_without(d, *o, {names::kAnnots})) return {Change::PageContent};
    // Only the additions are judged: when [5 0 R] becomes [5 0 R 30 0 R], the verdict rests on
    // object 30.
    return new_annotations(added_ids(referenced_ids(s_, *o, names::kAnnots), referenced_ids(c_, d, names::kAnnots)));
  }

  // D is the current dictionary, O its signed version. What the object was
  // when signed decides its kind; a changed kind is itself suspect.
  Verdict dictionary(std::uint32_t n, const cos::Dictionary& d, const cos::Dictionary* o) const {
    if (o &&
        (!same_entry(d, *o, names::kType) || !same_entry(d, *o, names::kSubtype) || !same_entry(d, *o, names::kFT)))
      return {Change::Other};
    const cos::Dictionary& k = o ? *o : d;
    // /Parent links must be followed in the revision k was taken from, or an inherited /FT could
    // come from the other one.
    const cos::Document& kdoc = o ? s_ : c_;
    const auto* type = k.get_name(names::kType);
    const std::string t = type ? std::string(type->begin(), type->end()) : std::string();
    if (t == names::kSig || t == "SigRef" || t == "TransformParams") return {Change::Signature};
    if (t == names::kDocTimeStamp) return {Change::Signature, true};
    if (t == names::kCatalog) return catalog(d, o);
    if (t == names::kPage) return page(d, o);
    if (t == names::kPages) return {o ? Change::PagesAddedRemoved : Change::Structure};
    const auto ft = field_type(kdoc, k);
    const bool sig_field = ft == std::string(names::kSig);
    if (const auto* subtype = k.get_name(names::kSubtype)) {
      const std::string_view s = base::as_chars(*subtype);
      if (s == names::kWidget)
        return sig_field ? Verdict{Change::Signature, value_is_timestamp(d)} : Verdict{Change::FormFill};
      if (s == names::kLink) return {Change::Links};
      // /Subtype alone does not make an annotation, since fonts and other dictionaries carry one
      // too; hence the demand for /Type /Annot or a /Rect.
      if (t == names::kAnnot || k.contains_key(names::kRect)) return {Change::Comments};
    }
    if (sig_field) return {Change::Signature, value_is_timestamp(d)};
    // The form dictionary has no /Type and is known by its /Fields.
    if (k.contains_key(names::kFields)) return acroform(d, o);
    if (ft || (k.contains_key(names::kT) && k.contains_key(names::kKids)) || k.contains_key(names::kDR))
      return {Change::FormFill};
    // The information dictionary has no /Type either, so only its number identifies it. The tests
    // by content come first and win.
    if (info_.count(n)) return {Change::Metadata};
    // A new dictionary that nothing above recognised counts as form filling, which level 1
    // refuses; a changed one is Other and refused everywhere.
    if (!o) return {Change::FormFill};
    return {Change::Other};
  }

  std::optional<Verdict> classify(std::uint32_t n, const cos::Object& current, const cos::Object* signed_object) const {
    // This must come first: the arrays and untyped dictionaries of the store would otherwise end
    // as Other or FormFill.
    if (dss_.count(n)) return Verdict{Change::Dss};
    const cos::Dictionary* o = signed_object ? signed_object->as_dict() : nullptr;
    if (current.as_stream()) {
      // Tested before the stream's own /Type, so a page's content cannot pass as a bookkeeping
      // stream.
      if (page_contents_.count(n)) return Verdict{Change::PageContent};
      const cos::Dictionary& d = *current.as_dict();
      for (std::string_view kind : {names::kXRef, names::kObjStm}) {
        if (!is_name(d, names::kType, kind)) continue;
        // Bookkeeping streams are skipped only where they replace nothing
        // else.
        if (!signed_object || (signed_object->as_stream() && o && is_name(*o, names::kType, kind))) return std::nullopt;
        return Verdict{Change::Other};
      }
      if (!signed_object) return std::nullopt;
      // The number, the generation and the signed stream's /Type must all agree. as_stream is
      // tested before o is dereferenced, as o is null for a signed value that is no dictionary.
      if (metadata_ && metadata_->number == n && metadata_->generation == c_.generation(n) &&
          signed_object->as_stream() && is_name(*o, names::kType, names::kMetadata))
        return Verdict{Change::Metadata};
      return Verdict{Change::Other};
    }
    if (const cos::Dictionary* d = current.as_dict()) return dictionary(n, *d, o);
    if (!signed_object) return std::nullopt;
    // A page's annotation list kept as an object of its own is judged as
    // the page's list, wherever the page stores it.
    if (annotation_lists_.count(n) && current.as_array() && signed_object->as_array())
      return new_annotations(added_ids(referenced_ids(*signed_object), referenced_ids(current)));
    return Verdict{Change::Other};
  }

  // Objects the signed revision held that the current one freed: changed
  // when anything live still refers to them (a page would otherwise draw
  // nothing, or whatever takes the number, unseen).
  void freed_but_referenced(std::optional<int> docmdp) {
    std::set<std::uint32_t> freed;
    for (std::uint32_t n : s_.object_numbers())
      if (c_.object(n)->kind() == cos::Object::Kind::Null) freed.insert(n);
    if (freed.empty()) return;
    std::set<std::uint32_t> referenced;
    // One budget covers the walk over all objects, not each object.
    std::size_t budget = kMaxReferenceWalk;
    std::vector<const cos::Object*> stack;
    // Owns the object being walked, as the stack holds bare pointers into it.
    std::vector<Ptr> holders;
    for (std::uint32_t n : c_.object_numbers()) {
      holders.assign(1, c_.object(n));
      stack.assign(1, holders.back().get());
      while (!stack.empty() && budget > 0) {
        const cos::Object* o = stack.back();
        stack.pop_back();
        --budget;
        // A reference is noted but not followed. Its target has its own turn in the outer loop, so
        // cycles do no harm.
        if (const auto id = o->as_reference()) {
          if (freed.count(id->number)) referenced.insert(id->number);
        } else if (const auto* list = o->as_array()) {
          for (const cos::Object& e : *list) stack.push_back(&e);
        } else if (const cos::Dictionary* d = o->as_dict()) {
          for (const auto& [key, value] : d->iter()) stack.push_back(&value);
        }
      }
    }
    // The trailer is not among the numbered objects, so its /Root needs a test of its own.
    if (const auto* root = c_.trailer().get(names::kRoot);
        root && root->as_reference() && freed.count(root->as_reference()->number))
      referenced.insert(root->as_reference()->number);
    // Both categories are refused at every level. If a signed page's content stream 9 is freed
    // while the page still names 9 0 R, the result is PageContent.
    for (std::uint32_t n : referenced) add({page_contents_.count(n) ? Change::PageContent : Change::Other}, docmdp);
  }

  const cos::Document& c_;
  const cos::Document& s_;
  std::optional<cos::ObjectId> metadata_;
  std::set<std::uint32_t> info_;
  std::set<std::uint32_t> page_contents_;
  std::set<std::uint32_t> annotation_lists_;
  std::set<std::uint32_t> dss_;
  // Filled by add and never cleared, so an instance serves a single run.
  std::vector<Change> allowed_;
  std::vector<Change> not_allowed_;
};

}  // namespace

Modification analyze_changes(const cos::Document& current, const cos::Document* signed_version,
                             std::optional<int> docmdp) {
  // Without a signed version nothing can be compared, so the answer is a refusal, with the reason
  // in place of the categories.
  if (!signed_version) return {Modification::Kind::NotPermitted, {"the signed version could not be read"}};
  return Analysis(current, *signed_version).run(docmdp);
}

}  // namespace vl::sign::pdf
