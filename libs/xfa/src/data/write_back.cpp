// Where the datasets packet lives in the document, and storing its new
// text: the old stream is never changed; the new text goes into a stream
// of its own, which later writes replace in place.
#include <algorithm>
#include <map>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "xfa/limits.hpp"
#include "xfa/write.hpp"

#include "data/text_edits.hpp"
#include "pdf/acroform.hpp"

namespace vl::xfa::data {

namespace names = cos::names;

namespace {

// An object that is not a string compares as false, so entries of other types in the XFA array are
// passed over without an error.
bool is_text(const cos::Object& object, std::string_view text) {
  const cos::PdfString* s = object.as_string();
  return s != nullptr && s->to_text() == text;
}

// Each way of failing adds one warning to the outcome and returns nothing. The caller then stores
// nothing, so the packet in the document keeps its content.
std::optional<packets::DecodedText> read_data_packet(const cos::Document& document, const cos::Object& packet,
                                                     WriteOutcome& outcome) {
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(packet));
  if (!stream) {
    outcome.warnings.emplace_back("The XFA data packet is not a stream; the field values were not written to it");
    return std::nullopt;
  }
  // The decoded size is capped here, since a small compressed stream can expand to a very large
  // text.
  auto bytes = stream->decoded_content_limited(kMaxPacketBytes);
  if (!bytes.ok()) {
    outcome.warnings.push_back("The XFA data could not be decoded (" + bytes.error().fmt() +
                               "); the field values were not written to it");
    return std::nullopt;
  }
  auto decoded = packets::decode_text_strict(*bytes);
  if (!decoded) {
    outcome.warnings.emplace_back(
        "The XFA data is neither UTF-8 nor UTF-16; the field values were not written to it, so it stays as it was");
  }
  return decoded;
}

// The packet's stream is overwritten only when the packet is a reference to the very object named
// by `remembered`. In every other case, including a stream that is not held by reference, a new
// object is added, and the caller must point the form at the returned id or the new text stays
// unreachable.
base::Result<cos::ObjectId, Error> store_packet(cos::Document& document, const cos::Object& packet,
                                                std::optional<cos::ObjectId> remembered, const base::ByteVec& bytes) {
  cos::Object stream(cos::Stream::new_compressed(cos::Dictionary(), bytes));
  const auto ref = packet.as_reference();
  if (ref && remembered && *ref == *remembered) {
    document.set_object(ref->number, ref->generation, std::move(stream));
    return *ref;
  }
  auto added = document.add_object(std::move(stream));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  return *added;
}

// The packet's new text encoded as it was read and stored; none when the
// groups changed nothing.
base::Result<std::optional<cos::ObjectId>, Error> rewrite_packet(cos::Document& document, const cos::Object& packet,
                                                                 bool whole_xdp, const std::vector<WriteGroup>& groups,
                                                                 std::optional<cos::ObjectId> remembered,
                                                                 WriteOutcome& outcome) {
  // An empty optional inside a successful result means there is nothing to store, either because
  // the packet could not be read (a warning says so) or because the groups left the text as it
  // was. Only a failure to add the new object comes back as an error.
  const auto text = read_data_packet(document, packet, outcome);
  if (!text) return std::optional<cos::ObjectId>();
  const auto updated = update_packet_text(text->text, whole_xdp, groups, outcome);
  if (!updated) return std::optional<cos::ObjectId>();
  VL_TRY(cos::ObjectId id,
         store_packet(document, packet, remembered, packets::encode_text(*updated, text->encoding, text->bom)));
  return std::optional<cos::ObjectId>(id);
}

}  // namespace

// Applies the groups in order and reports what happened. Every early return with an outcome leaves
// `changed` unset by this function and comes before the form is stored. On success
// `outcome.stream` holds the id of the written stream; passed back as `remembered`, it lets the
// next write replace that stream instead of adding another.
base::Result<WriteOutcome, Error> write_groups(cos::Document& document, const std::vector<WriteGroup>& groups,
                                               std::optional<cos::ObjectId> remembered) {
  WriteOutcome outcome;
  if (groups.empty()) return outcome;
  const auto found = pdf::acroform_of(document);
  if (!found) return outcome;
  const cos::Resolved<cos::Dictionary>& form_in = found->form;
  // The edits go into a copy of the form dictionary, which reaches the document only through
  // `store_acroform` at the end. Returning before that leaves the form as it was.
  cos::Dictionary form = *form_in;
  const cos::Resolved<cos::Object> xfa = cos::resolve(document, form_in, names::kXFA);

  std::optional<cos::ObjectId> stored;
  if (const cos::Object::Array* items = xfa->as_array()) {
    cos::Object::Array array = *items;
    std::optional<std::size_t> at;
    // The array holds pairs of a name and its packet, so only even positions are tested as names.
    // The bound `i + 1` skips a last name that has no packet: with five entries, 0 and 2 are
    // tested and 4 is not. The first match wins.
    for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
      if (is_text(array[i], "datasets")) {
        at = i;
        break;
      }
    }
    if (at) {
      VL_TRY(stored, rewrite_packet(document, array[*at + 1], false, groups, remembered, outcome));
      if (!stored) return outcome;
      // After a replacement in place this is the same reference as before; after a first write it
      // turns the array from the old stream to the new one.
      array[*at + 1] = cos::Object(*stored);
    } else {
      // Without a datasets packet there is nothing to remove from, so removals ahead of the first
      // group of items are dropped. If the groups hold removals only, no packet is created.
      const auto first = std::find_if(groups.begin(), groups.end(), [](const WriteGroup& g) {
        return std::holds_alternative<std::vector<WriteItem>>(g);
      });
      if (first == groups.end()) return outcome;
      const std::string text = wrap_datasets(new_data_content(std::get<std::vector<WriteItem>>(*first), outcome));
      // The first group of items is already part of the new text, so only the groups after it are
      // applied. For removal, items, removal, `first` is the second group and `later` holds just
      // the last removal.
      const std::vector<WriteGroup> later(first + 1, groups.end());
      // `update_packet_text` returns nothing when it changes nothing; the freshly built text is
      // then stored as it is.
      const std::string packet = update_packet_text(text, false, later, outcome).value_or(text);
      auto added =
          document.add_object(cos::Object(cos::Stream::new_compressed(cos::Dictionary(), base::to_vec(packet))));
      if (!added.ok()) return base::err(Error(std::move(added).error()));
      stored = *added;
      // The new pair goes in front of the postamble so that the postamble stays last. Without one,
      // `find_if` yields the end and the pair is appended.
      const auto postamble =
          std::find_if(array.begin(), array.end(), [](const cos::Object& o) { return is_text(o, "postamble"); });
      // Inserting can move the array's storage, so the second insert starts from the iterator
      // returned by the first and not from `postamble`. The result reads "datasets", its
      // reference, "postamble", and then the postamble's packet.
      const auto where = array.insert(postamble, cos::Object(cos::PdfString::literal(std::string_view("datasets"))));
      array.insert(where + 1, cos::Object(*stored));
    }
    form.set(names::kXFA, cos::Object(std::move(array)));
  } else if (xfa->as_stream() != nullptr) {
    // Here one stream holds the whole XDP, hence `true`. The raw dictionary entry is passed and
    // not the resolved `xfa`, because `store_packet` needs to see the reference to recognise a
    // stream it may overwrite.
    VL_TRY(stored, rewrite_packet(document, *form_in->get(names::kXFA), true, groups, remembered, outcome));
    if (!stored) return outcome;
    form.set(names::kXFA, cos::Object(*stored));
  } else {
    return outcome;
  }

  pdf::store_acroform(document, *found, std::move(form));
  outcome.stream = stored;
  outcome.changed = true;
  return outcome;
}

// Turns the list of changes into groups that keep their order around removals. Consecutive sets
// and instance counts collect in `pending`, and each removal closes that run. Set A, set B, remove
// C, set A gives three groups: items A and B, the removal, and then an item A that is not merged
// with the first.
std::vector<WriteGroup> change_groups(const std::vector<DataChange>& changes) {
  std::vector<WriteGroup> groups;
  std::vector<WriteItem> pending;
  const auto flush = [&] {
    if (pending.empty()) return;
    // Of items with equal (ensure, path) only the last stays, at its place.
    std::map<std::pair<bool, std::string>, std::size_t> last;
    // Later indexes overwrite earlier ones, so the map ends with the last position for each key.
    // For A=1, B=2, A=3 it holds A at 2 and B at 1, and the kept items are B=2, A=3.
    for (std::size_t i = 0; i < pending.size(); ++i) last[{pending[i].ensure, path_text(pending[i].path)}] = i;
    std::vector<WriteItem> kept;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (last[{pending[i].ensure, path_text(pending[i].path)}] == i) kept.push_back(std::move(pending[i]));
    }
    groups.emplace_back(std::move(kept));
    pending.clear();
  };
  for (const DataChange& change : changes) {
    if (const auto* set = std::get_if<SetValue>(&change)) {
      // A set with an empty path names no node and is dropped; a removal with an empty path is
      // dropped further down in the same way.
      if (!set->path.empty()) pending.push_back({path_text(set->path), set->path, set->value, false});
    } else if (const auto* instances = std::get_if<SetInstances>(&change)) {
      // The requested count is capped before the loop, so a huge number cannot produce an
      // unbounded list of items.
      const std::uint64_t count = std::min(instances->count, kMaxWrittenInstances);
      for (std::uint64_t i = 0; i < count; ++i) {
        Path path = instances->path;
        // Instances are numbered from zero and each becomes an `ensure` item with an empty value.
        // A count of 3 for the name Row yields Row[0], Row[1] and Row[2]; a count of 0 yields
        // none.
        path.push_back({instances->name, i});
        pending.push_back({instances->name + "[" + std::to_string(i) + "]", std::move(path), "", true});
      }
    } else if (const auto& remove = std::get<Remove>(change); !remove.path.empty()) {
      // Writes made before the removal must be in a group ahead of it; otherwise a value set
      // earlier could reappear after its node was removed.
      flush();
      groups.emplace_back(RemoveNode{remove.path});
    }
  }
  // Items that follow the last removal are still pending here and would be lost without this call.
  flush();
  return groups;
}

base::Result<WriteOutcome, Error> write_changes(cos::Document& document, const std::vector<DataChange>& changes,
                                                std::optional<cos::ObjectId> remembered) {
  return write_groups(document, change_groups(changes), remembered);
}

}  // namespace vl::xfa::data
