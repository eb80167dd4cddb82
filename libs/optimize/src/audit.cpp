/*
 * Sorts a document's objects into categories by marking object numbers, then turns the marks into
 * bytes. audit_space starts a fixed series of walks from the catalog and the pages; they share one
 * map, attributed_, that records which category reached an object first. The order of the walks is
 * therefore the precedence between categories, and moving one changes the figures. rows has to run
 * last, since it sums what the walks marked and gives the remainder to the overhead.
 */
#include "optimize/audit.hpp"

#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cos/resolve.hpp"
#include "cos/writer.hpp"
#include "model/page.hpp"
#include "optimize/limits.hpp"

namespace vl::optimize::audit {
namespace {

// Indexed by the value of Category, so the order must match the enum: Fonts is 2 and finds the
// third label. A label left out would not fail to compile, it would leave an empty one at the end.
constexpr std::array<std::string_view, kCategoryCount> kLabels = {
    "Images",         "Content Streams",
    "Fonts",          "X Object Forms",
    "Structure Info", "Bookmarks",
    "Thumbnails",     "Comments",
    "Forms",          "Named Destinations",
    "Color Spaces",   "Shadings",
    "Patterns",       "Extended Graphics States",
    "Embedded Files", "Document Overhead",
};

class Auditor {
 public:
  explicit Auditor(const cos::Document& document) : document_(document) {}

  // Attributes every object reached from start (itself too, when it is a
  // reference) that no earlier walk took, without passing through pages.
  void walk(const cos::Object& start, Category category) {
    // Page nodes are never entered in attributed_ by a walk, so this set is what stops a second
    // reference to the same page from fetching it again.
    std::unordered_set<std::uint32_t> visited;
    // An explicit stack replaces recursion, so deeply nested objects do not use up the call stack.
    std::vector<const cos::Object*> stack{&start};
    // The stack holds plain pointers into fetched objects. Keeping the owners here until the walk
    // ends stops those pointers from dangling.
    std::vector<cos::Document::ObjectPtr> held;
    while (!stack.empty()) {
      const cos::Object* value = stack.back();
      stack.pop_back();
      if (const cos::Object::Array* array = value->as_array()) {
        for (const cos::Object& element : *array) stack.push_back(&element);
      } else if (const cos::Stream* stream = value->as_stream()) {
        for (const auto& [key, entry] : stream->dict) {
          if (base::as_chars(key) != "Parent") stack.push_back(&entry);
        }
      } else if (const cos::Dictionary* dict = value->as_dict()) {
        for (const auto& [key, entry] : *dict) {
          const std::string_view name = base::as_chars(key);
          // Both keys lead upwards: an annotation's P names its page and a structure element's P
          // its parent. Following them would let a walk that starts at one element climb to its
          // ancestors and claim their other children.
          if (name != "Parent" && name != "P") stack.push_back(&entry);
        }
      } else if (const auto ref = value->as_reference()) {
        // An object already taken ends this branch, so whatever lies below it is not reached
        // through it again. This also ends reference cycles.
        if (!visited.insert(ref->number).second || attributed_.contains(ref->number)) continue;
        held.push_back(document_.object(ref->number));
        const cos::Object& object = *held.back();
        // Skipped before it is marked or entered. Otherwise a bookmark whose destination names a
        // page would pull that page's fonts and contents into Bookmarks.
        if (is_page_node(object)) continue;
        attributed_.emplace(ref->number, category);
        stack.push_back(&object);
      }
    }
  }

  void audit_resources(const cos::Dictionary& resources, unsigned depth) {
    const cos::Resolved<cos::Dictionary> held(resources);
    if (const cos::Resolved<cos::Dictionary> xobjects = cos::dictionary(document_, held, "XObject")) {
      for (const auto& [key, value] : *xobjects) {
        const auto ref = value.as_reference();
        // Only an indirect object has a number to mark, and PDF streams are always indirect.
        if (!ref) continue;
        const auto object = document_.object(ref->number);
        const cos::Stream* stream = object->as_stream();
        const cos::Object* subtype = stream ? stream->dict.get("Subtype") : nullptr;
        if (subtype != nullptr && subtype->is_name("Image")) {
          // The walk also takes what the image refers to, such as its soft mask or an indirect
          // colour space. Since XObjects come before the resource kinds below, a colour space
          // shared with the ColorSpace entry counts as Images.
          walk(value, Category::Images);
          continue;
        }
        if (stream != nullptr && !attributed_.contains(ref->number)) {
          // Marked before its resources are opened, so a form that names itself, directly or
          // through another form, is not entered a second time.
          attributed_.emplace(ref->number, Category::XObjectForms);
          // Forms nest; a hostile file's nesting ends here.
          const cos::Resolved<cos::Dictionary> inner = cos::dictionary(
              document_, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(object), &stream->dict),
              "Resources");
          // A page's own resources are depth 0. With a limit of 64, forms found at depth 64 are
          // still marked, but their resources are not opened.
          if (inner && depth < kMaxAuditFormDepth) audit_resources(*inner, depth + 1);
        }
        walk(value, Category::XObjectForms);
      }
    }
    constexpr std::array<std::pair<std::string_view, Category>, 5> kResourceKinds = {{
        {"Font", Category::Fonts},
        {"ColorSpace", Category::ColorSpaces},
        {"Shading", Category::Shadings},
        {"Pattern", Category::Patterns},
        {"ExtGState", Category::ExtGStates},
    }};
    // The order decides shared objects here too: one reached from both ColorSpace and Pattern goes
    // to ColorSpaces. The value is passed unresolved, so a font dictionary kept as an object of
    // its own is marked along with its fonts.
    for (const auto& [key, category] : kResourceKinds) {
      if (const cos::Object* value = resources.get(key)) walk(*value, category);
    }
  }

  void audit_annotations(const cos::Dictionary& page) {
    const cos::Resolved<cos::Object::Array> annots =
        cos::array(document_, cos::Resolved<cos::Dictionary>(page), "Annots");
    if (!annots) return;
    for (const cos::Object& entry : *annots) {
      bool widget = false;
      if (const auto ref = entry.as_reference()) {
        const cos::Dictionary* dict = document_.object(ref->number)->as_dict();
        const cos::Object* subtype = dict ? dict->get("Subtype") : nullptr;
        // A widget is the visible part of a form field, so its appearance streams count as Forms
        // and not as Comments.
        widget = subtype != nullptr && subtype->is_name("Widget");
      }
      walk(entry, widget ? Category::Forms : Category::Comments);
    }
  }

  std::vector<AuditEntry> rows(std::uint64_t file_size) const {
    std::array<std::uint64_t, kCategoryCount> totals{};
    // The bytes each object really takes in the file; only an object the
    // file does not hold as read (a change not saved yet) is estimated.
    const std::unordered_map<std::uint32_t, std::uint64_t> stored = document_.stored_sizes();
    base::ByteVec buffer;
    for (const std::uint32_t number : document_.object_numbers()) {
      const auto it = attributed_.find(number);
      // An object no walk reached gets no row of its own; its bytes stay in the overhead.
      if (it == attributed_.end()) continue;
      std::uint64_t size = 0;
      if (const auto found = stored.find(number); found != stored.end()) {
        size = found->second;
      } else {
        buffer.clear();
        cos::writer::write_object(*document_.object(number), buffer);
        // An unsaved object that serialises to 100 bytes counts as 140.
        size = buffer.size() + kObjectOverhead;
      }
      totals[static_cast<std::size_t>(it->second)] += size;
    }
    std::uint64_t attributed = 0;
    for (const std::uint64_t total : totals) attributed += total;
    // Taking the largest of the three keeps the unsigned subtraction below from wrapping and the
    // division from meeting zero. With a file of 1000 bytes and 600 attributed, the overhead is
    // 400 or 40 percent; with 1200 attributed the total becomes 1200 and the overhead 0.
    const std::uint64_t audit_total = std::max({file_size, attributed, std::uint64_t{1}});
    totals[static_cast<std::size_t>(Category::DocumentOverhead)] = audit_total - attributed;
    std::vector<AuditEntry> result;
    for (std::size_t i = 0; i < kCategoryCount; ++i) {
      result.push_back({static_cast<Category>(i), totals[i],
                        static_cast<double>(totals[i]) * 100.0 / static_cast<double>(audit_total)});
    }
    return result;
  }

 private:
  static bool is_page_node(const cos::Object& object) {
    const cos::Dictionary* dict = object.as_dict();
    const cos::Object* type = dict ? dict->get("Type") : nullptr;
    return type != nullptr && (type->is_name("Page") || type->is_name("Pages"));
  }

  // Held by reference, so the document must outlive the auditor.
  const cos::Document& document_;
  std::unordered_map<std::uint32_t, Category> attributed_;
};

}  // namespace

std::string_view label(Category category) {
  const auto index = static_cast<std::size_t>(category);
  return index < kCategoryCount ? kLabels[index] : kLabels[0];
}

std::vector<AuditEntry> audit_space(const cos::Document& document, std::uint64_t file_size) {
  Auditor auditor(document);
  // A copy, because the fetched object is released at the end of the block below. Without a usable
  // root it stays empty and the catalog lookups find nothing.
  cos::Dictionary catalog;
  if (const auto root = document.root_id()) {
    const auto object = document.object(root->number);
    if (object->as_dict() != nullptr && object->as_stream() == nullptr) catalog = *object->as_dict();
  }
  const std::vector<model::Page> pages = model::pages(document);
  if (const cos::Object* structure = catalog.get("StructTreeRoot")) {
    // Structure elements can refer to annotations, so in a tagged document these are claimed
    // first; otherwise the walk below would count them as Structure Info.
    for (const model::Page& page : pages) auditor.audit_annotations(page.dictionary);
    auditor.walk(*structure, Category::StructureInfo);
  }
  // Runs before the page resources, so fonts in the form's default resources count as Forms even
  // when pages use them too.
  if (const cos::Object* form = catalog.get("AcroForm")) auditor.walk(*form, Category::Forms);
  for (const model::Page& page : pages) {
    // In a tagged document this finds the annotations already taken and changes nothing; in others
    // it is their only pass.
    auditor.audit_annotations(page.dictionary);
    const cos::Resolved<cos::Dictionary> resources =
        cos::dictionary(document, cos::Resolved<cos::Dictionary>(page.dictionary), "Resources");
    auditor.audit_resources(resources ? *resources : cos::Dictionary(), 0);
    if (const cos::Object* contents = page.dictionary.get("Contents")) {
      auditor.walk(*contents, Category::ContentStreams);
    }
    if (const cos::Object* thumb = page.dictionary.get("Thumb")) auditor.walk(*thumb, Category::Thumbnails);
  }
  if (const cos::Object* outlines = catalog.get("Outlines")) auditor.walk(*outlines, Category::Bookmarks);
  const cos::Resolved<cos::Dictionary> names =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(catalog), "Names");
  const cos::Object* dests = names ? names->get("Dests") : nullptr;
  // The catalog's own Dests dictionary is the older place for named destinations and is looked at
  // only when the name tree has none.
  if (dests == nullptr) dests = catalog.get("Dests");
  if (dests != nullptr) auditor.walk(*dests, Category::NamedDestinations);
  if (const cos::Object* files = names ? names->get("EmbeddedFiles") : nullptr) {
    auditor.walk(*files, Category::EmbeddedFiles);
  }
  return auditor.rows(file_size);
}

}  // namespace vl::optimize::audit
