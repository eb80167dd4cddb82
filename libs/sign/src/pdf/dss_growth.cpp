/*
 * Lists the objects under /DSS that an update may have added or extended without losing anything.
 * dss_objects walks the store from the catalog in each revision and pairs every reference it meets
 * with the role its place gives it. grown_dss_objects then takes the current pairs one by one:
 * Growth::shaped checks the form the role demands, and Growth::only_grew compares the object with
 * its signed version. Analysis in modification.cpp takes the resulting numbers as changes to the
 * security store.
 */
#include "pdf/dss_growth.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "cos/writer.hpp"
#include "pdf/sig_names.hpp"

namespace vl::sign::pdf::detail {
namespace {

namespace names = cos::names;

// The place a value holds under /DSS. It comes from the path walked, not from the value, and sets
// both which entries are followed next and which form shaped demands.
enum class Role { Dss, Array, Data, Vri, VriEntry };

constexpr std::size_t kMaxNodes = 100'000;    // values walked from /DSS
constexpr std::size_t kMaxCompared = 10'000;  // elements of an array of direct values
constexpr int kMaxDepth = 4;                  // nested dictionaries compared entry by entry
using sig::kCerts, sig::kCrls, sig::kOcsps, sig::kVri;
constexpr std::string_view kCert = "Cert", kOcsp = "OCSP", kCrl = "CRL", kTs = "TS";

std::vector<std::pair<cos::ObjectId, Role>> dss_objects(const cos::Document& doc) {
  std::vector<std::pair<cos::ObjectId, Role>> out;
  const auto root = doc.root_id();
  if (!root) return out;
  const auto catalog = doc.object(root->number);
  const cos::Dictionary* c = catalog->as_dict();
  const cos::Object* dss = c ? c->get(sig::kDss) : nullptr;
  if (!dss) return out;
  std::vector<std::pair<cos::Object, Role>> stack{{*dss, Role::Dss}};
  std::size_t nodes = 0;
  // Each step leads to a deeper role and Data leads nowhere, so a reference cycle cannot keep the
  // walk going; the cap bounds its breadth. What was collected when the cap is reached is still
  // returned.
  while (!stack.empty() && nodes++ < kMaxNodes) {
    // The pair is moved out before pop_back destroys its slot, and the pushes below may reallocate
    // the stack.
    auto [value, role] = std::move(stack.back());
    stack.pop_back();
    // Only references are recorded. A direct value is part of the object that holds it and is
    // compared with that object.
    if (const auto id = value.as_reference()) out.emplace_back(*id, role);
    const auto resolved = cos::resolve(doc, value);
    const auto push = [&](const cos::Dictionary& d, std::string_view key, Role r) {
      if (const cos::Object* o = d.get(key)) stack.emplace_back(*o, r);
    };
    const cos::Dictionary* d = resolved->as_dict();
    switch (role) {
      case Role::Dss:
        if (d) {
          for (auto key : {kCerts, kOcsps, kCrls}) push(*d, key, Role::Array);
          push(*d, kVri, Role::Vri);
        }
        break;
      case Role::Array:
        if (const auto* list = resolved->as_array())
          for (const cos::Object& e : *list) stack.emplace_back(e, Role::Data);
        break;
      case Role::Vri:
        if (d)
          for (const auto& [key, v] : d->iter()) stack.emplace_back(v, Role::VriEntry);
        break;
      case Role::VriEntry:
        if (d) {
          for (auto key : {kCert, kOcsp, kCrl}) push(*d, key, Role::Array);
          push(*d, kTs, Role::Data);
        }
        break;
      case Role::Data: break;
    }
  }
  return out;
}

// One key outside the list fails the whole dictionary, whatever its value.
bool keys_among(const cos::Dictionary& d, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, v] : d.iter())
    if (std::find(allowed.begin(), allowed.end(), base::as_chars(key)) == allowed.end()) return false;
  return true;
}

// Compares objects of the current revision c_ with those of the signed revision s_. The memo lives
// as long as the instance, so one instance should serve a whole pass over the store.
class Growth {
 public:
  Growth(const cos::Document& c, const cos::Document& s, DssWork* work) : c_(c), s_(s), work_(work) {}

  bool shaped(const cos::Object& o, Role role) const {
    const cos::Dictionary* d = o.as_dict();
    switch (role) {
      case Role::Array: {
        const auto* list = o.as_array();
        if (!list) return false;
        return std::all_of(list->begin(), list->end(), [&](const cos::Object& e) {
          const auto id = e.as_reference();
          // A list qualifies only if each element is a reference to a stream. An empty list
          // qualifies too.
          return id && c_.object(id->number)->as_stream() != nullptr;
        });
      }
      // Certificates, CRLs, OCSP responses and time stamps never enter the result.
      // Analysis::classify gives a newly added stream no verdict, while a changed one is judged
      // there as any other stream.
      case Role::Data: return false;
      case Role::Vri:
        if (!d) return false;
        for (const auto& [key, v] : d->iter())
          if (!cos::resolve(c_, v)->as_dict()) return false;
        return true;
      case Role::VriEntry: return d && keys_among(*d, {kCert, kOcsp, kCrl, kTs, names::kTU, names::kType});
      case Role::Dss: return d && keys_among(*d, {names::kType, kCerts, kOcsps, kCrls, kVri});
    }
    return false;
  }

  // Whether new holds everything old held.
  bool only_grew(const cos::Object& old_value, const cos::Object& new_value, int depth) {
    count();
    if (const auto* a = old_value.as_array()) {
      const auto* b = new_value.as_array();
      if (!b) return false;
      return arrays(*a, *b);
    }
    // as_dict also answers for a stream, with the stream's dictionary. Without the as_stream tests
    // a stream would be judged by its dictionary while its data went uncompared; instead it falls
    // through to plain equality.
    if (const cos::Dictionary* a = old_value.as_dict(); a && !old_value.as_stream()) {
      const cos::Dictionary* b = new_value.as_dict();
      if (!b || new_value.as_stream()) return false;
      for (const auto& [key, v] : a->iter()) {
        const cos::Object* w = b->get(base::as_chars(key));
        count();
        if (!w) return false;
        // Equal entries need no descent. Entries that differ must themselves have grown, and at
        // depth 4 a difference fails outright.
        if (*w == v) continue;
        if (depth >= kMaxDepth || !grew_through(v, *w, depth + 1)) return false;
      }
      return true;
    }
    return old_value == new_value;
  }

 private:
  void count() {
    if (work_) ++work_->comparisons;
  }

  // Values behind references are compared once per pair of objects.
  bool grew_through(const cos::Object& old_value, const cos::Object& new_value, int depth) {
    const auto a = old_value.as_reference();
    const auto b = new_value.as_reference();
    if (a && b) {
      const auto key = std::make_pair(a->number, b->number);
      if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
      const bool r = only_grew(*s_.object(a->number), *c_.object(b->number), depth);
      // The answer is stored only after the comparison returns, so on objects that refer to each
      // other it is the depth limit that ends the recursion.
      memo_[key] = r;
      return r;
    }
    return only_grew(*cos::resolve(s_, old_value), *cos::resolve(c_, new_value), depth);
  }

  // Order does not matter: [5 0 R 6 0 R] may become [6 0 R 9 0 R 5 0 R], but not [5 0 R 9 0 R],
  // which lacks 6.
  bool arrays(const cos::Object::Array& a, const cos::Object::Array& b) {
    if (b.size() < a.size()) return false;
    const auto all_refs = [](const cos::Object::Array& l) {
      return std::all_of(l.begin(), l.end(), [](const cos::Object& e) { return e.as_reference().has_value(); });
    };
    if (all_refs(a) && all_refs(b)) {
      std::unordered_set<std::uint64_t> held;
      for (const cos::Object& e : b) {
        count();
        // Number and generation share one key, the generation in the low 16 bits: 7 0 R gives 7 *
        // 65536 = 458752 and 7 1 R gives 458753.
        held.insert(std::uint64_t{e.as_reference()->number} << 16 | e.as_reference()->generation);
      }
      return std::all_of(a.begin(), a.end(), [&](const cos::Object& e) {
        count();
        return held.count(std::uint64_t{e.as_reference()->number} << 16 | e.as_reference()->generation) > 0;
      });
    }
    // Arrays with direct values cost a serialisation for each element, so beyond 10,000 elements
    // on either side they count as not grown. Arrays of references have no such limit.
    if (a.size() > kMaxCompared || b.size() > kMaxCompared) return false;
    // Equal values have equal encodings: one pass over each side.
    std::unordered_set<std::string> held;
    for (const cos::Object& e : b) {
      count();
      held.insert(encoding(e));
    }
    return std::all_of(a.begin(), a.end(), [&](const cos::Object& e) {
      count();
      return held.count(encoding(e)) > 0;
    });
  }

  static std::string encoding(const cos::Object& o) {
    base::ByteVec out;
    cos::writer::write_object(o, out);
    return {out.begin(), out.end()};
  }

  const cos::Document& c_;
  const cos::Document& s_;
  DssWork* work_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, bool> memo_;
};

}  // namespace

std::set<std::uint32_t> grown_dss_objects(const cos::Document& current, const cos::Document& signed_version,
                                          DssWork* work) {
  std::set<std::uint32_t> old_ids;
  for (const auto& [id, role] : dss_objects(signed_version)) old_ids.insert(id.number);
  Growth growth(current, signed_version, work);
  std::set<std::uint32_t> out;
  for (const auto& [id, role] : dss_objects(current)) {
    const auto now = current.object(id.number);
    if (!growth.shaped(*now, role)) continue;
    auto then = signed_version.try_object(id.number);
    const bool absent = !then.ok() || (*then)->kind() == cos::Object::Kind::Null;
    // A new object needs only the right form. One that existed must also have been under /DSS when
    // signed: if object 12 was a page then, pointing /DSS at it later does not get it listed. The
    // absent test comes first because then holds no usable value in that case.
    if (absent || (old_ids.count(id.number) && growth.only_grew(**then, *now, 0))) out.insert(id.number);
  }
  return out;
}

}  // namespace vl::sign::pdf::detail
