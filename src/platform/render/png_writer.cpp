// PNG writing for generated pictures and screenshots (stb_image_write).
#include <cstdio>

#include "platform/render/png_writer.h"
#include "platform/core/private_file.h"
#include "platform/render/texture_gen.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qf {

bool WritePng(const std::string& path, int w, int h, const uint8_t* rgba, std::string* error) {
  if (w <= 0 || h <= 0 || !rgba) {
    if (error) *error = "nothing to write to " + path;
    return false;
  }
  std::string bytes;
  // The encoder may deliver its output in several pieces, so they are gathered in bytes. The file
  // is written only after encoding has succeeded.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &bytes, w, h, 4, rgba, w * 4)) {
    if (error) *error = "cannot encode " + path;
    return false;
  }
  return WritePrivateFile(path, bytes, error);
}

bool TextureGen::SavePng(const Image& img, const std::string& path, std::string* error) {
  // WritePng receives a bare pointer and cannot tell how long the buffer is, so the size is
  // checked here. The cast comes first so that the product is computed in size_t, not int.
  if (img.rgba.size() != static_cast<size_t>(img.w) * img.h * 4) {
    if (error) *error = "image data does not match its size";
    return false;
  }
  return WritePng(path, img.w, img.h, img.rgba.data(), error);
}

}  // namespace qf
