// render::structure::MurreletSource: the tolerant reader's document behind
// the structure source, for files the file layer could only read with
// repairs. It owns the loaded document.
//
// Thread-safety: const reading only; any number of threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "murrelet/document.hpp"
#include "structure/structure_source.hpp"

namespace vl::render::structure {

class MurreletSource final : public StructureSource {
 public:
  explicit MurreletSource(murrelet::Document document) : document_(std::move(document)) {}

  // Loads the bytes with the password under kStructureDecodeLimit; the
  // error is the reader's load error text.
  static base::Result<std::unique_ptr<MurreletSource>, std::string> load(
      const std::shared_ptr<const base::ByteVec>& bytes, std::optional<std::string_view> password);

  const murrelet::Dictionary& trailer() const override { return document_.trailer; }
  murrelet::Result<const murrelet::Object*> get_object(murrelet::ObjectId id) const override {
    return document_.get_object(id);
  }
  bool is_encrypted() const override;
  PageMap get_pages() const override { return document_.get_pages(); }
  murrelet::Result<FontMap> get_page_fonts(murrelet::ObjectId page) const override {
    return document_.get_page_fonts(page);
  }

 private:
  murrelet::Document document_;
};

}  // namespace vl::render::structure
