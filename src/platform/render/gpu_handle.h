// GpuHandle: an opaque GPU-side copy of some CPU data (a texture's pixels), created and owned by
// the renderer's backend. Frees its GPU object when dropped, if the context that made it still
// lives; otherwise it just forgets it.
#pragma once

#include <cstdint>

namespace qf {

struct GpuHandle {
  virtual ~GpuHandle() = default;
  const void* device = nullptr;  // the backend that made it
  uint64_t revision = 0;         // CPU revision it was made from
};

}  // namespace qf
