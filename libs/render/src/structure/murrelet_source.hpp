// render::structure::MurreletSource: the tolerant reader's document behind
// the structure source, for files the file layer could only read with
// repairs. It owns the loaded document; each object is converted to the
// file layer's form the first time it is asked for and kept.
//
// Thread-safety: const reading only; any number of threads (the converted
// objects are kept under a lock).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "murrelet/document.hpp"
#include "structure/structure_source.hpp"

namespace vl::render::structure {

class MurreletSource final : public StructureSource {
 public:
  // Fails with the text of the trailer's conversion error.
  static base::Result<std::unique_ptr<MurreletSource>, std::string> over(murrelet::Document document);
  // Loads the bytes with the password under kStructureDecodeLimit; the
  // error is the reader's load error text.
  static base::Result<std::unique_ptr<MurreletSource>, std::string> load(const base::SharedBytes& bytes,
                                                                         std::optional<std::string_view> password);

  const cos::Dictionary& trailer() const override { return trailer_; }
  murrelet::Result<const cos::Object*> get_object(cos::ObjectId id) const override;
  bool is_encrypted() const override;
  PageMap get_pages() const override;
  murrelet::Result<FontMap> get_page_fonts(cos::ObjectId page) const override;

  // The stream object's content as the tolerant reader decodes it (as
  // stored when it names no filter), up to limit bytes.
  base::Result<base::ByteVec, std::string> stream_content(cos::ObjectId id, std::uint64_t limit) const;

 private:
  MurreletSource(murrelet::Document document, cos::Dictionary trailer)
      : document_(std::move(document)), trailer_(std::move(trailer)) {}

  using Converted = std::map<const void*, std::unique_ptr<const cos::Object>>;
  // What convert made of the tolerant reader's value at key in cache, made
  // once; nullptr when it could not be converted.
  const cos::Object* converted(Converted& cache, const void* key,
                               const std::function<murrelet::Result<cos::Object>()>& convert) const;

  murrelet::Document document_;
  cos::Dictionary trailer_;
  mutable std::mutex lock_;
  // Keyed by the tolerant reader's object, and by its font dictionary.
  mutable Converted objects_;
  mutable Converted fonts_;
};

}  // namespace vl::render::structure
