// The word-processing export, the default office format: the block list as
// paragraphs and two heading styles, tables and inline pictures, with page
// breaks between source pages, in one section sized like the first page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "office/page.hpp"

namespace vl::office {

// The package's bytes; only the ZIP writer's refusals fail it.
base::Result<base::ByteVec, std::string> to_docx(std::span<const Page> pages, std::string_view title);

}  // namespace vl::office
