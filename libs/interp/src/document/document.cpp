/*
 * Opens a PDF file and hands out its pages with their frame worked out. parse() loads the bytes
 * and from_file() decides whether the result is usable; after that index_ finds pages in file_,
 * and make_page() adds boxes, rotation and size. page() keeps what it builds in pages_ under
 * mutex_, page_for_once() builds without keeping, and page_frame() reads just the few entries a
 * frame needs. The two lighter calls still use a kept page when there is one.
 */
#include "interp/document.hpp"

#include <string_view>
#include <utility>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"

namespace vl::interp {

namespace {

ParseError from_file_error(const cos::Error& error) {
  using Kind = ParseError::Kind;
  // A missing and a wrong password share one kind; only the message tells them apart.
  if (error.is<cos::Error::PasswordRequired>() || error.is<cos::Error::WrongPassword>()) {
    return ParseError{Kind::PasswordRequired, error.fmt()};
  }
  if (const auto* security = error.get_if<cos::Error::UnsupportedSecurity>()) {
    // The security layer says "malformed ..." for a broken dictionary and
    // "unsupported ..." for what it does not implement.
    const bool malformed = security->message.find("malformed") != std::string::npos;
    // The kind depends on the wording of the message, so rewording it in the security layer can
    // change the answer here.
    return ParseError{malformed ? Kind::InvalidEncryption : Kind::UnsupportedAlgorithm, security->message};
  }
  return ParseError{Kind::Unreadable, error.fmt()};
}

// What a page's frame is read from.
constexpr std::string_view kFrameKeys[] = {cos::names::kMediaBox, cos::names::kCropBox, cos::names::kRotate,
                                           cos::names::kUserUnit};

// The frame of a page's dictionary, which gets the media box shown when its
// own has no area.
PageFrame frame_of(cos::Dictionary& dictionary, const cos::Document& file) {
  PageFrame frame;
  frame.media_box = cos::rect(file, dictionary, cos::names::kMediaBox).value_or(model::kDefaultMediaBox);
  // A media box without area shows nothing; such pages are shown as US
  // Letter, as other viewers do.
  if (!(frame.media_box.x1 > frame.media_box.x0 && frame.media_box.y1 > frame.media_box.y0)) {
    const cos::Rect& d = model::kDefaultMediaBox;
    frame.media_box = d;
    // Written back before the calls below, because they read the dictionary and not frame:
    // otherwise they would still meet the box without area. A box of 0 0 0 792, for example, is
    // replaced here.
    dictionary.set(cos::names::kMediaBox, cos::Object(cos::Object::Array{cos::Object(d.x0), cos::Object(d.y0),
                                                                         cos::Object(d.x1), cos::Object(d.y1)}));
  }
  frame.visible_box = model::crop_box(dictionary, file);
  frame.rotation = model::rotation(dictionary, file);
  frame.user_unit = model::user_unit(dictionary, file);
  const auto [width, height] = model::display_size(dictionary, file);
  frame.width = width;
  frame.height = height;
  return frame;
}

Page make_page(std::size_t index, model::Page page, const cos::Document& file) {
  Page out;
  out.index = index;
  out.id = page.id;
  // Moved before frame_of runs, so that a media box it replaces ends up in the dictionary the page
  // keeps.
  out.dictionary = std::move(page.dictionary);
  const PageFrame frame = frame_of(out.dictionary, file);
  out.media_box = frame.media_box;
  out.visible_box = frame.visible_box;
  out.rotation = frame.rotation;
  out.user_unit = frame.user_unit;
  out.width = frame.width;
  out.height = frame.height;
  return out;
}

}  // namespace

Document::Document(cos::Document file) : file_(std::move(file)), index_(std::make_shared<model::PageIndex>()) {}

base::Result<std::shared_ptr<const Document>, ParseError> Document::parse(Bytes bytes,
                                                                          std::optional<std::string_view> password) {
  // Null bytes are treated as an empty file, so the loader gets a real object to read.
  if (!bytes) bytes = std::make_shared<const base::ReadOnlyBytes>();
  auto loaded = cos::Document::load_with_password(bytes, password);
  if (!loaded.ok()) return base::err(from_file_error(loaded.error()));
  return from_file(std::move(loaded).value());
}

base::Result<std::shared_ptr<const Document>, ParseError> Document::from_file(cos::Document file) {
  auto document = std::shared_ptr<const Document>(new Document(std::move(file)));
  // Only a file without a catalog needs its first page found to be accepted.
  if (!document->file_.has_catalog() && !document->index_->page_id(document->file_, 0)) {
    return base::err(
        ParseError{ParseError::Kind::Unreadable, "no readable page tree or cross-reference data was found"});
  }
  return document;
}

std::vector<std::string> Document::warnings() const {
  // A copy, with the file's own warnings ahead of those from the page tree.
  std::vector<std::string> all = file_.warnings();
  const std::vector<std::string> walk = page_tree_warnings();
  all.insert(all.end(), walk.begin(), walk.end());
  return all;
}

std::vector<std::string> Document::page_tree_warnings() const { return index_->warnings(file_); }

std::size_t Document::page_count() const { return index_->count(file_); }

std::optional<cos::ObjectId> Document::page_id(std::size_t index) const { return index_->page_id(file_, index); }

const std::vector<model::PageAnnotations>& Document::page_annotations() const { return index_->annotations(file_); }

std::optional<PageFrame> Document::page_frame(std::size_t index) const {
  {
    // The lock covers only the look into pages_; the read below runs outside it, so it does not
    // hold up a page being built.
    const std::lock_guard lock(mutex_);
    if (const auto it = pages_.find(index); it != pages_.end()) {
      const Page& page = *it->second;
      return PageFrame{page.media_box, page.visible_box, page.rotation, page.user_unit, page.width, page.height};
    }
  }
  // Only the entries in kFrameKeys are asked for. Whatever else frame_of comes to read must be
  // added there, or this answer could differ from that of page(). The result is not kept.
  std::optional<model::Page> found = index_->page_entries(file_, index, kFrameKeys);
  if (!found) return std::nullopt;
  return frame_of(found->dictionary, file_);
}

std::optional<Page> Document::build_page(std::size_t index) const {
  // The page is kept by its reader: the file's cache need not hold its
  // object too.
  std::optional<model::Page> found = index_->page_uncached(file_, index);
  if (!found) return std::nullopt;
  return make_page(index, std::move(*found), file_);
}

const Page* Document::page(std::size_t index) const {
  // Held while the page is built, so two threads asking for the same page get one object and not
  // two.
  const std::lock_guard lock(mutex_);
  if (const auto it = pages_.find(index); it != pages_.end()) return it->second.get();
  std::optional<Page> built = build_page(index);
  // A failure is not remembered; the next call tries again.
  if (!built) return nullptr;
  auto page = std::make_unique<const Page>(std::move(*built));
  // The page sits in its own allocation, so the address stays good while pages_ grows. Nothing
  // here removes entries, so the pointer lasts as long as the document. It is taken before the
  // owner is moved into the map.
  const Page* address = page.get();
  pages_.emplace(index, std::move(page));
  return address;
}

std::shared_ptr<const Page> Document::page_for_once(std::size_t index) const {
  const std::lock_guard lock(mutex_);
  if (const auto it = pages_.find(index); it != pages_.end()) {
    // Shares an empty owner, so this pointer keeps nothing alive: the page still belongs to
    // pages_, and the caller must not use it after the document is gone.
    return std::shared_ptr<const Page>(std::shared_ptr<const Page>(), it->second.get());
  }
  std::optional<Page> built = build_page(index);
  if (!built) return nullptr;
  // Here the caller is the sole owner, and the page is freed with the last copy of the pointer.
  // Asking again builds it anew.
  return std::make_shared<const Page>(std::move(*built));
}

}  // namespace vl::interp
