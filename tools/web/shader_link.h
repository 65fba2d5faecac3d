// A link's shader texts, read back. The page's code pane puts the edited shaders into its address's
// fragment as JSON, {"NAME": "TEXT", ...}, compressed by the browser (deflate-raw, base64url); the
// browser decompresses it again, and readShaderLink reads those bytes into the named texts with the
// checks of the desktop's shader reader: each text UTF-8, without NUL bytes, at most
// kShaderFileLimit bytes, under one of the demo's names, each name once. Anything else is refused
// with one line. Plain and portable: the page runs it in a small WebAssembly module of its own
// (shader_link_web.cpp), and the unit test and the fuzz target drive it natively.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LinkedShader {
  std::string name;
  std::string text;
};

struct ShaderLink {
  std::vector<LinkedShader> shaders;  // in the link's order; none when nothing was edited
  // Empty when read; otherwise one printable line, such as "its 'post.frag' holds a NUL byte",
  // which the page shows after "The link's shaders could not be read".
  std::string problem;
};

// The texts of a link's decompressed bytes, whose names must be among `names`.
ShaderLink readShaderLink(std::string_view bytes, const std::vector<std::string>& names);
