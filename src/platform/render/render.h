// The rendering module in one include: the render system, cameras, lights, materials, textures,
// renderers and the procedural mesh and picture toolkits.
#pragma once

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/cloth.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_tools.h"
#include "platform/render/particle_burst.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/render/texture_gen.h"
#include "platform/render/trail_renderer.h"
