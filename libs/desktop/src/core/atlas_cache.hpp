// The interface fonts' baked atlas kept on disk between starts: baking it
// from the faces costs a start tens of milliseconds of the cores, reading
// it back about one. A kept atlas carries the key it was made under (what
// it was baked from: the faces' files, the sizes and characters, the
// program) and a checksum of its bytes; it is taken only when both match
// and every figure in it is in bounds, so a stale, cut-short or damaged
// file is baked anew, never drawn.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"

struct ImFontAtlas;

namespace vl::desktop::theme {

struct AtlasDelete {
  void operator()(ImFontAtlas* atlas) const;
};
// Made and freed with the toolkit's allocator, as the shell frees an
// atlas it was given.
using OwnedAtlas = std::unique_ptr<ImFontAtlas, AtlasDelete>;

// The file's path, size, modification time and inode, or "missing": a
// file replaced or touched since has another.
std::string file_identity(const std::filesystem::path& path);

// A built atlas whose pixels are one byte a texel, as bytes under key.
std::string atlas_bytes(const ImFontAtlas& atlas, std::string_view key);
// The atlas the bytes hold when they were made under key and are whole:
// built, with its fonts, glyphs and pixels as they were. None otherwise.
OwnedAtlas atlas_from_bytes(base::ByteSpan bytes, std::string_view key);

// Where the atlas is kept in a cache folder.
std::filesystem::path kept_atlas_path(const std::filesystem::path& folder);
// Writes the bytes there, the folder made the user's alone and the file
// readable by the user only; a failure leaves no file half written.
base::Status<std::string> keep_atlas(const std::filesystem::path& folder, base::ByteSpan bytes);
// The atlas kept there under key; none when there is none, it is not the
// user's own regular file, or it fails atlas_from_bytes.
OwnedAtlas kept_atlas(const std::filesystem::path& folder, std::string_view key);

}  // namespace vl::desktop::theme
