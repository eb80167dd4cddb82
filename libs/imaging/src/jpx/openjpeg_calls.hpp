// The functions of OpenJPEG that the JPEG 2000 decoder calls. Built with
// shared libraries (the default), OpenJPEG is opened the first time a JPEG
// 2000 image is decoded, which few documents have. A build with
// VL_STATIC_DEPS links it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <openjpeg.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::imaging::detail {

// clang-format off
#define VL_OPENJPEG_CALLS(X)              \
  X(opj_create_decompress)                \
  X(opj_decode)                           \
  X(opj_decoder_set_strict_mode)          \
  X(opj_destroy_codec)                    \
  X(opj_destroy_cstr_info)                \
  X(opj_end_decompress)                   \
  X(opj_get_cstr_info)                    \
  X(opj_image_destroy)                    \
  X(opj_read_header)                      \
  X(opj_set_decoded_resolution_factor)    \
  X(opj_set_default_decoder_parameters)   \
  X(opj_set_error_handler)                \
  X(opj_set_info_handler)                 \
  X(opj_set_warning_handler)              \
  X(opj_setup_decoder)                    \
  X(opj_stream_create)                    \
  X(opj_stream_destroy)                   \
  X(opj_stream_set_read_function)         \
  X(opj_stream_set_seek_function)         \
  X(opj_stream_set_skip_function)         \
  X(opj_stream_set_user_data)             \
  X(opj_stream_set_user_data_length)
// clang-format on

struct Openjpeg {
  VL_OPENJPEG_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// OpenJPEG's functions, or why the system's library could not be opened.
const base::Result<Openjpeg, std::string>& openjpeg();

}  // namespace vl::imaging::detail
