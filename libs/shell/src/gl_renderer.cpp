/*
 * Draws the toolkit's draw lists through OpenGL with one shader program, one vertex array and two
 * buffers that are refilled for each list. start builds these and needs a current context;
 * upload_fonts then gives the atlas its texture, and each frame goes through draw, read if wanted,
 * and present. Textures for images are made and given back by id, and those given back are kept
 * for reuse by size. Boxes passed in count rows from the top, while GL counts them from the
 * bottom, so draw and read both flip them using the framebuffer's height.
 */
#include "gl_renderer.hpp"

#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vl::shell::detail {
namespace {

constexpr const char* kVertex = R"(
in vec2 position;
in vec2 uv;
in vec4 colour;
uniform mat4 projection;
out vec2 frag_uv;
out vec4 frag_colour;
void main() {
  frag_uv = uv;
  frag_colour = colour;
  gl_Position = projection * vec4(position, 0, 1);
})";

// Coverage texels arrive as (1, 1, 1, coverage), so the product keeps the vertex colour and scales
// only its alpha: alpha 0.5 at coverage 0.5 gives 0.25.
constexpr const char* kFragment = R"(
in vec2 frag_uv;
in vec4 frag_colour;
uniform sampler2D sampler;
out vec4 out_colour;
void main() {
  out_colour = frag_colour * texture(sampler, frag_uv);
})";

// Returns 0 on failure, which is never the name of a shader. GL joins the two strings, and the
// version line must come first, so one body serves both GLSL versions.
unsigned compile(GLenum kind, const char* version, const char* body) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[] = {version, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A new texture, bound, filtered linearly and clamped at its edges, with
// rows read packed.
GLuint new_bound_texture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return texture;
}

}  // namespace

// On false the renderer is not fit to draw with. The surface is kept from the first step, so that
// the destructor can make its context current and free what was made.
bool GlRenderer::start(Renderer renderer, std::unique_ptr<GlSurface> surface) {
  renderer_ = renderer;
  surface_ = std::move(surface);
  const char* version = renderer == Renderer::Modern ? "#version 330 core\n" : "#version 130\n";
  const GLuint vertex = compile(GL_VERTEX_SHADER, version, kVertex);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, version, kFragment);
  if (!vertex || !fragment) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  // Locations take effect only at the next link, so they are bound before it. They are the
  // attribute numbers 0, 1 and 2 set up below.
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "uv");
  glBindAttribLocation(program_, 2, "colour");
  glLinkProgram(program_);
  // The linked program no longer needs them; GL frees each one once it is attached to no program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) return false;
  projection_ = glGetUniformLocation(program_, "projection");
  sampler_ = glGetUniformLocation(program_, "sampler");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // Each pointer call records the buffer bound at that moment, vbo_, in the vertex array. draw can
  // therefore refill vbo_ without setting the attributes again.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  // GL keeps errors until they are asked for, so one raised before start also makes it fail.
  return glGetError() == GL_NO_ERROR;
}

void GlRenderer::upload_fonts(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Glyphs are white with coverage: one byte a texel, read as
  // (1, 1, 1, coverage), draws the same as the four-byte form at a
  // quarter of its memory (under software GL the texture is our heap).
  const bool coverage = renderer_ == Renderer::Modern && !atlas.TexPixelsUseColors;
  if (coverage) {
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  } else {
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  const TextureId font = upload_font_texels(width, height, coverage ? 1 : 4, pixels);
  // The toolkit puts this id in the commands that draw glyphs and shapes. Each upload makes a new
  // texture and deletes the old one, so draw data built earlier must not be drawn afterwards.
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font)));
}

TextureId GlRenderer::upload_font_texels(int width, int height, int channels, const std::uint8_t* texels) {
  if (font_) glDeleteTextures(1, &font_);
  font_ = new_bound_texture();
  // The compatible context may lack swizzles: coverage goes as white RGBA.
  std::vector<std::uint8_t> expanded;
  if (channels == 1 && renderer_ != Renderer::Modern) {
    expanded.reserve(static_cast<std::size_t>(width) * height * 4);
    for (const std::uint8_t* texel = texels; texel != texels + static_cast<std::size_t>(width) * height; ++texel) {
      expanded.insert(expanded.end(), {255, 255, 255, *texel});
    }
    // expanded is declared outside this block because texels points into it until the upload
    // below.
    texels = expanded.data();
    channels = 4;
  }
  if (channels == 1) {
    // One-byte texels need alignment 1: at 4, GL would skip to a multiple of four after each row,
    // so a 5-texel row would be read as 8 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
    // The texture stores only red; sampling gives 1 for each colour and the stored red as alpha.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  }
  return font_;
}

// Draws one 4 × 4 frame with both kinds of texture and waits for it, so work a driver leaves until
// the first draw is done here. It replaces and then deletes the font texture, so it must run
// before upload_fonts. Nothing is presented.
void GlRenderer::warm_up() {
  // The two kinds of texture frames draw with: the glyphs' (shapes take
  // the atlas's white texel) and page images in RGBA.
  const std::uint8_t glyphs[4] = {255, 255, 255, 255};
  const std::uint8_t image[4 * 4] = {};
  const bool coverage = renderer_ == Renderer::Modern;
  // The same four bytes serve either way: as a 1 × 4 column of coverage, or as a single RGBA
  // texel.
  const TextureId font = upload_font_texels(1, coverage ? 4 : 1, coverage ? 1 : 4, glyphs);
  const GLuint picture = new_bound_texture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
  ImDrawList list(nullptr);
  for (const ImVec2 corner : {ImVec2(0, 0), ImVec2(4, 0), ImVec2(4, 4), ImVec2(0, 4)}) {
    list.VtxBuffer.push_back(ImDrawVert{corner, ImVec2(0, 0), 0x80FFFFFF});
  }
  for (const int i : {0, 1, 2, 0, 2, 3}) list.IdxBuffer.push_back(static_cast<ImDrawIdx>(i));
  // Both commands draw the same two triangles and differ only in their texture.
  for (const GLuint texture : {static_cast<GLuint>(font), picture}) {
    ImDrawCmd cmd;
    cmd.ClipRect = ImVec4(0, 0, 4, 4);
    cmd.TextureId = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
    cmd.ElemCount = 6;
    list.CmdBuffer.push_back(cmd);
  }
  ImDrawList* lists[] = {&list};
  ImDrawData data;
  data.Valid = true;
  data.CmdLists = lists;
  data.CmdListsCount = 1;
  data.DisplaySize = ImVec2(4, 4);
  data.FramebufferScale = ImVec2(1, 1);
  draw(&data, 4, 4, std::nullopt);
  glFinish();
  glDeleteTextures(1, &picture);
  glDeleteTextures(1, &font_);
  font_ = 0;
}

GlRenderer::~GlRenderer() {
  // GL calls act on the current context, so without it nothing can be deleted here.
  if (!surface_ || !surface_->make_current()) return;
  for (const Spare& spare : spares_) glDeleteTextures(1, &spare.id);
  spares_.clear();
  sizes_.clear();
  if (font_) glDeleteTextures(1, &font_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

// Clears and draws the part asked for; null data leaves just the background. The height is
// remembered for read, which needs it to flip rows. With a height of 600, a box with y from 10 to
// 110 becomes GL's rows 490 to 590.
void GlRenderer::draw(ImDrawData* data, int framebuffer_width, int framebuffer_height,
                      const std::optional<PixelBox>& only) {
  framebuffer_height_ = framebuffer_height;
  // Every draw is clipped to the part asked for, in GL's rows from the
  // bottom; with software GL, pixels not drawn cost nothing.
  const PixelBox limit = only ? PixelBox{std::max(only->x0, 0), std::max(framebuffer_height - only->y1, 0),
                                         std::min(only->x1, framebuffer_width),
                                         std::min(framebuffer_height - only->y0, framebuffer_height)}
                              : PixelBox{0, 0, framebuffer_width, framebuffer_height};
  glViewport(0, 0, framebuffer_width, framebuffer_height);
  glEnable(GL_SCISSOR_TEST);
  // The scissor also bounds glClear, so pixels outside the limit are not cleared. GL rejects
  // negative sizes, hence the zeros for an empty box.
  glScissor(limit.x0, limit.y0, std::max(limit.x1 - limit.x0, 0), std::max(limit.y1 - limit.y0, 0));
  glClearColor(0.94f, 0.94f, 0.95f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!data || framebuffer_width <= 0 || framebuffer_height <= 0 || limit.x1 <= limit.x0 || limit.y1 <= limit.y0) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that the target stays opaque: over the cleared 1.0, a fragment of
  // alpha 0.5 leaves 0.5 + 1.0 × 0.5 = 1.0.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);

  const float left = data->DisplayPos.x;
  const float right = data->DisplayPos.x + data->DisplaySize.x;
  const float top = data->DisplayPos.y;
  const float bottom = data->DisplayPos.y + data->DisplaySize.y;
  // GL reads this by columns, so the last row here is the translation. Left and right map to -1
  // and 1, top and bottom to 1 and -1. With x from 0 to 800, 200 becomes 200 × 2 / 800 - 1 = -0.5.
  const float projection[4][4] = {
      {2.0f / (right - left), 0, 0, 0},
      {0, 2.0f / (top - bottom), 0, 0},
      {0, 0, -1, 0},
      {(right + left) / (left - right), (top + bottom) / (bottom - top), 0, 1},
  };
  glUseProgram(program_);
  glUniform1i(sampler_, 0);
  glUniformMatrix4fv(projection_, 1, GL_FALSE, &projection[0][0]);
  // Must come before the index buffer is bound, since that binding belongs to the vertex array.
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE0);

  const ImVec2 scale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles are in display coordinates. With the display at x 100 and a scale of 2, a
      // clip edge at 110 falls on pixel 20.
      const float x0 = (cmd.ClipRect.x - left) * scale.x;
      const float y0 = (cmd.ClipRect.y - top) * scale.y;
      const float x1 = (cmd.ClipRect.z - left) * scale.x;
      const float y1 = (cmd.ClipRect.w - top) * scale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      // The clip rectangle in GL's pixels, as the toolkit's own renderers
      // truncate it, then within the limit.
      const int clip_x0 = std::max(static_cast<int>(x0), limit.x0);
      const int clip_y0 = std::max(static_cast<int>(framebuffer_height - y1), limit.y0);
      // Origin and size are truncated separately: from 10.6 to 20.4 starts at 10 with width 9, so
      // it ends at 19 and not 20.
      const int clip_x1 = std::min(static_cast<int>(x0) + static_cast<int>(x1 - x0), limit.x1);
      const int clip_y1 = std::min(static_cast<int>(framebuffer_height - y1) + static_cast<int>(y1 - y0), limit.y1);
      if (clip_x1 <= clip_x0 || clip_y1 <= clip_y0) continue;
      glScissor(clip_x0, clip_y0, clip_x1 - clip_x0, clip_y1 - clip_y0);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
      // IdxOffset counts indices, while GL wants bytes. VtxOffset is added to each index, which
      // lets 16-bit indices reach past vertex 65535 of a list.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
}

// Returns 0 if rgba is not exactly width × height × 4 bytes, since GL would read that many
// whatever the span holds. The width is widened first so that the product is not computed in 32
// bits.
TextureId GlRenderer::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  if (rgba.size() != std::size_t{width} * height * 4) return 0;
  const Size size{width, height};
  for (auto spare = spares_.begin(); spare != spares_.end(); ++spare) {
    if (!(spare->size == size)) continue;
    const GLuint texture = spare->id;
    spares_.erase(spare);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The size matches, so this overwrites every texel in the storage already there; filtering and
    // clamping stay as set when the texture was made.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba.data());
    sizes_[texture] = size;
    return texture;
  }
  const GLuint texture = new_bound_texture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.data());
  sizes_[texture] = size;
  return texture;
}

// Takes ids from create_texture, which are in sizes_, and parks them for reuse; an id not found
// there is deleted at once. A parked texture may be given out again with other texels, so its id
// must not be drawn with after this call.
void GlRenderer::destroy_texture(TextureId texture) {
  const GLuint id = static_cast<GLuint>(texture);
  if (!id) return;
  const auto known = sizes_.find(id);
  if (known == sizes_.end()) {
    glDeleteTextures(1, &id);
    return;
  }
  spares_.push_back({id, known->second});
  sizes_.erase(known);
  // New spares go to the back, so the one parked longest is dropped.
  if (spares_.size() > kSpareLimit) {
    glDeleteTextures(1, &spares_.front().id);
    spares_.erase(spares_.begin());
  }
}

// Reads the back buffer, so it belongs after draw and before present: a swap may leave that
// buffer's content undefined. The box is in the framebuffer last drawn.
WindowImage GlRenderer::read(const PixelBox& box) {
  WindowImage image = image_for(box);
  if (image.rgba.empty()) return image;
  const std::size_t row = std::size_t{image.width} * 4;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(box.x0, framebuffer_height_ - box.y1, box.x1 - box.x0, box.y1 - box.y0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  // OpenGL's rows run from the bottom: turned in place. The window has no
  // transparency.
  for (std::uint32_t y = 0; y < image.height / 2; ++y) {
    std::uint8_t* top = &image.rgba[y * row];
    std::swap_ranges(top, top + row, &image.rgba[(image.height - 1 - y) * row]);
  }
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

void GlRenderer::present() { surface_->swap(); }

std::string GlRenderer::name() const {
  const auto text = [](GLenum name) {
    // glGetString gives null on an error, from which a std::string must not be built.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  return "OpenGL " + text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

// Looks for the names of Mesa's software rasterisers in the renderer string, so it needs the
// context current; without a string the answer is false.
bool GlRenderer::software() const {
  const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = device ? device : "";
  return name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos;
}

}  // namespace vl::shell::detail
