#version 450
// The toolkit's vertices from its logical points to Vulkan's clip space.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(push_constant) uniform Transform {
  vec2 scale;
  vec2 translate;
} transform;
layout(location = 0) out vec4 frag_colour;
layout(location = 1) out vec2 frag_uv;
void main() {
  frag_colour = colour;
  frag_uv = uv;
  gl_Position = vec4(position * transform.scale + transform.translate, 0, 1);
}
