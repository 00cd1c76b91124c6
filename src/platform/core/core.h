// Everything a component needs from the engine core, in one include.
#pragma once

#include "platform/core/application.h"
#include "platform/core/async_operation.h"
#include "platform/core/component.h"
#include "platform/core/data_dir.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/core/resources.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
