// WritePng: RGBA8 rows (top first) to a PNG file; false with the reason on failure.
#pragma once

#include <cstdint>
#include <string>

namespace qf {

bool WritePng(const std::string& path, int w, int h, const uint8_t* rgba, std::string* error = nullptr);

}  // namespace qf
