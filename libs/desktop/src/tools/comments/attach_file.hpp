// The file-attachment comment the attach-file tool adds where it was
// clicked: the file's bytes embedded, known by its name alone, so that a
// shared PDF carries no folder names of the computer it was made on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "annot/point.hpp"
#include "base/read_only_bytes.hpp"
#include "desktop/comment_styles.hpp"
#include "engine/edit.hpp"

namespace vl::desktop::comments {

// The name an attachment is stored under: the last component of the path.
std::string attachment_name(const std::filesystem::path& path);

// "Add attachment" on the page at the point (PDF user space), in the
// attach tool's look, by the author, with no text.
engine::Edit attachment_edit(std::uint64_t page, annot::Point at, const std::filesystem::path& path,
                             base::SharedBytes bytes, const CommentStyles& styles, std::string_view author);

}  // namespace vl::desktop::comments
