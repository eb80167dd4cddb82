#include "interp/document.hpp"

#include <string_view>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"

namespace vl::interp {

namespace {

ParseError from_file_error(const cos::Error& error) {
  using Kind = ParseError::Kind;
  if (error.is<cos::Error::PasswordRequired>() || error.is<cos::Error::WrongPassword>()) {
    return ParseError{Kind::PasswordRequired, error.fmt()};
  }
  if (const auto* security = error.get_if<cos::Error::UnsupportedSecurity>()) {
    // The security layer says "malformed ..." for a broken dictionary and
    // "unsupported ..." for what it does not implement.
    const bool malformed = security->message.find("malformed") != std::string::npos;
    return ParseError{malformed ? Kind::InvalidEncryption : Kind::UnsupportedAlgorithm, security->message};
  }
  return ParseError{Kind::Unreadable, error.fmt()};
}

Page make_page(std::size_t index, model::Page page, const cos::Document& file) {
  Page out;
  out.index = index;
  out.id = page.id;
  out.dictionary = std::move(page.dictionary);
  out.media_box = cos::rect(file, out.dictionary, cos::names::kMediaBox).value_or(model::kDefaultMediaBox);
  // A media box without area shows nothing; such pages are shown as US
  // Letter, as other viewers do.
  if (!(out.media_box.x1 > out.media_box.x0 && out.media_box.y1 > out.media_box.y0)) {
    const cos::Rect& d = model::kDefaultMediaBox;
    out.media_box = d;
    out.dictionary.set(cos::names::kMediaBox, cos::Object(cos::Object::Array{cos::Object(d.x0), cos::Object(d.y0),
                                                                             cos::Object(d.x1), cos::Object(d.y1)}));
  }
  out.visible_box = model::crop_box(out.dictionary, file);
  out.rotation = model::rotation(out.dictionary, file);
  out.user_unit = model::user_unit(out.dictionary, file);
  const auto [width, height] = model::display_size(out.dictionary, file);
  out.width = width;
  out.height = height;
  return out;
}

}  // namespace

Document::Document(cos::Document file) : file_(std::move(file)) {}

base::Result<std::shared_ptr<const Document>, ParseError> Document::parse(Bytes bytes,
                                                                          std::optional<std::string_view> password) {
  if (!bytes) bytes = std::make_shared<const base::ByteVec>();
  auto loaded = cos::Document::load_with_password(bytes, password);
  if (!loaded.ok()) return base::err(from_file_error(loaded.error()));
  return from_file(std::move(loaded).value());
}

base::Result<std::shared_ptr<const Document>, ParseError> Document::from_file(cos::Document file) {
  auto document = std::shared_ptr<const Document>(new Document(std::move(file)));
  // Only a file without a catalog needs its first page found to be accepted.
  if (!document->file_.has_catalog() && !document->index_.page_id(document->file_, 0)) {
    return base::err(
        ParseError{ParseError::Kind::Unreadable, "no readable page tree or cross-reference data was found"});
  }
  return document;
}

std::vector<std::string> Document::warnings() const {
  std::vector<std::string> all = file_.warnings();
  const std::vector<std::string> walk = page_tree_warnings();
  all.insert(all.end(), walk.begin(), walk.end());
  return all;
}

std::vector<std::string> Document::page_tree_warnings() const { return index_.warnings(file_); }

std::size_t Document::page_count() const { return index_.count(file_); }

std::optional<cos::ObjectId> Document::page_id(std::size_t index) const { return index_.page_id(file_, index); }

const Page* Document::page(std::size_t index) const {
  const std::lock_guard lock(mutex_);
  if (const auto it = pages_.find(index); it != pages_.end()) return it->second.get();
  std::optional<model::Page> found = index_.page(file_, index);
  if (!found) return nullptr;
  auto page = std::make_unique<const Page>(make_page(index, std::move(*found), file_));
  const Page* address = page.get();
  pages_.emplace(index, std::move(page));
  return address;
}

}  // namespace vl::interp
