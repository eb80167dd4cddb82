/*
 * Hands the paths in the VL_SOURCE_PATH and VL_CORPUS_PATH macros to callers as text.
 */
#include "testkit/checkout_paths.h"

namespace vl::testkit {

const char* source_dir_text() { return VL_SOURCE_PATH; }
const char* corpus_dir_text() { return VL_CORPUS_PATH; }

}  // namespace vl::testkit
