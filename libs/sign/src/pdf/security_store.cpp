/*
 * Loads the CRLs and OCSP responses listed in the catalog's /DSS dictionary into a SecurityStore.
 * One Reader handles both arrays, CRLs first, and its byte total runs on across them, so a large
 * first array can leave nothing for the second. Items that don't resolve, decode or parse are left
 * out without a message, while reaching the item or byte bound adds a note.
 */
#include "pdf/security_store.hpp"

#include <algorithm>
#include <map>

#include "base/log.hpp"
#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "pdf/sig_names.hpp"
#include "sign/limits.hpp"

namespace vl::sign::pdf::detail {
namespace {

// Sets a comma wherever the digits left are a multiple of three: 1234567 has 6 left at i = 1 and 3
// left at i = 4, which gives 1,234,567.
std::string grouped(std::size_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Holds references only, so the document and the store must outlive it.
class Reader {
 public:
  Reader(const cos::Document& doc, SecurityStore& store) : doc_(doc), store_(store) {}

  // The items of the array under key that parse, each stream decoded once
  // however often the array names it.
  template <typename T, typename Parse>
  void read(const cos::Dictionary& dss, std::string_view key, std::string_view plural, std::size_t item_limit,
            Parse parse, std::vector<std::shared_ptr<const T>>& out) {
    const auto list = cos::resolve(doc_, dss, key);
    const auto* array = list ? list->as_array() : nullptr;
    if (!array) return;
    if (array->size() > kMaxStoreItems)
      note("The document's security store lists more than " + grouped(kMaxStoreItems) + " " + std::string(plural) +
           "; only the first " + grouped(kMaxStoreItems) + " were read.");
    // Local to one call, because the same stream would parse to a different T for another key.
    std::map<std::uint32_t, std::shared_ptr<const T>> by_number;
    const std::size_t n = std::min(array->size(), kMaxStoreItems);
    for (std::size_t i = 0; i < n && !out_of_bytes_; ++i) {
      const cos::Object& e = (*array)[i];
      const auto id = e.as_reference();
      if (id)
        if (auto it = by_number.find(id->number); it != by_number.end()) {
          if (it->second) out.push_back(it->second);
          continue;
        }
      std::shared_ptr<const T> item = decode<T>(e, item_limit, parse);
      // A failed item is remembered as null too, so a broken stream named many times is tried and
      // charged against the byte total once.
      if (id) by_number.emplace(id->number, item);
      if (item) out.push_back(std::move(item));
    }
  }

 private:
  template <typename T, typename Parse>
  std::shared_ptr<const T> decode(const cos::Object& e, std::size_t item_limit, Parse parse) {
    const auto item = cos::resolve(doc_, e);
    const cos::Stream* s = item ? item->as_stream() : nullptr;
    if (!s) return nullptr;
    // Decoding fails past the item's bound; such a failure counts as the
    // whole bound against the store's.
    auto data = s->decoded_content_limited(item_limit);
    ++store_.streams_decoded;
    bytes_ += data.ok() ? data->size() : item_limit + 1;
    // The item that crosses the bound is itself dropped. The flag is not reset, so it ends this
    // loop and keeps a later read from decoding anything.
    if (bytes_ > kMaxStoreBytes) {
      out_of_bytes_ = true;
      note("The document's security store holds more than " + std::to_string(kMaxStoreBytes >> 20) +
           " MiB of revocation data; the rest was not read.");
      return nullptr;
    }
    if (!data.ok()) return nullptr;
    auto parsed = parse(*data);
    if (!parsed.ok()) return nullptr;
    return std::make_shared<const T>(std::move(*parsed));
  }

  void note(std::string text) {
    // Logged first, because the move below takes the text away.
    VL_LOG(Warn, "vellarin::sign", text);
    store_.notes.push_back(std::move(text));
  }

  const cos::Document& doc_;
  SecurityStore& store_;
  std::size_t bytes_ = 0;
  bool out_of_bytes_ = false;
};

}  // namespace

std::shared_ptr<const SecurityStore> read_security_store(const cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return nullptr;
  const auto catalog = document.object(root->number);
  const cos::Dictionary* c = catalog->as_dict();
  const auto dss_object = c ? cos::resolve(document, *c, sig::kDss) : cos::Resolved<cos::Object>();
  const cos::Dictionary* dss = dss_object ? dss_object->as_dict() : nullptr;
  if (!dss) return nullptr;
  // From here on the result is not null: a /DSS without a readable item gives an empty store,
  // which callers can tell from having no /DSS.
  auto store = std::make_shared<SecurityStore>();
  Reader reader(document, *store);
  reader.read(*dss, sig::kCrls, "CRLs", kMaxCrlBytes, revocation::parse_crl, store->crls);
  reader.read(*dss, sig::kOcsps, "OCSP responses", kMaxOcspBytes, revocation::parse_ocsp, store->ocsps);
  return store;
}

}  // namespace vl::sign::pdf::detail
