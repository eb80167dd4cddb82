// One stream an input spells, kept in the resources of the page of
// fuzz_page.hpp under /Keep, saved, and read back by the interpreter as it
// reads any file's objects. The input is the stream's dictionary in PDF
// syntax, a line "%%DATA", then the stream's data (all data without the
// line).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "fuzz_page.hpp"
#include "interp/context.hpp"
#include "run/run_state.hpp"

namespace vl::interp::fuzz {

class KeptStream {
 public:
  // Null when the page cannot be made or read. `fix` sets the entries the
  // target keeps fixed.
  static std::unique_ptr<KeptStream> from_input(std::string_view input,
                                                const std::function<void(cos::Dictionary&)>& fix) {
    constexpr std::string_view kSeparator = "\n%%DATA\n";
    const std::size_t at = input.find(kSeparator);
    const std::string_view dictionary_text = at == std::string_view::npos ? std::string_view() : input.substr(0, at);
    const std::string_view data = at == std::string_view::npos ? input : input.substr(at + kSeparator.size());
    cos::ObjectParser parser(base::as_bytes(dictionary_text));
    auto parsed = parser.parse_object();
    cos::Dictionary dictionary;
    if (parsed && parsed->as_dict()) dictionary = *parsed->as_dict();
    fix(dictionary);
    cos::Document doc = cos::Document::new_document();
    cos::Dictionary resources;
    resources.set(
        "Keep",
        cos::Object(doc.add_object(cos::Object(cos::Stream(std::move(dictionary), base::to_vec(data)))).value()));
    const auto bytes = save_page(std::move(doc), cos::Object(std::move(resources)), "");
    if (!bytes) return nullptr;
    auto document = Document::parse(bytes, std::nullopt);
    if (!document.ok() || (*document)->page_count() != 1) return nullptr;
    const Page& page = *(*document)->page(0);
    const cos::Object* page_resources = page.dictionary.get("Resources");
    const cos::Object* kept =
        page_resources && page_resources->as_dict() ? page_resources->as_dict()->get("Keep") : nullptr;
    if (!kept) return nullptr;
    return std::unique_ptr<KeptStream>(new KeptStream(std::move(document).value(), *kept));
  }

  detail::RunState& state() { return context_.state(); }
  // The reference to the stream, as the resources hold it.
  const cos::Object& reference() const { return reference_; }

 private:
  static Settings settings() {
    Settings s;
    s.limits.decoded_content = 1 << 20;
    return s;
  }

  KeptStream(std::shared_ptr<const Document> document, cos::Object reference)
      : document_(std::move(document)),
        reference_(std::move(reference)),
        context_(*document_, content::Matrix::identity(), cos::Rect{0, 0, 200, 200}, cache_, settings()) {}

  std::shared_ptr<const Document> document_;
  cos::Object reference_;
  Cache cache_;
  Context context_;
};

}  // namespace vl::interp::fuzz
