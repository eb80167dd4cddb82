// The comment tools' looks as the settings record stores them
// ("comment_styles"): one entry per tool with its colour, fill, opacity
// and line width.
#pragma once

#include <nlohmann/json.hpp>

#include "desktop/comment_styles.hpp"

namespace vl::desktop::comments {

nlohmann::json comment_styles_json(const CommentStyles& styles);
// Applies each entry naming a known tool; the rest keep their look.
void read_comment_styles(CommentStyles& styles, const nlohmann::json& value);

}  // namespace vl::desktop::comments
