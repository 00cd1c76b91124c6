#include "platform/app/platform_systems.h"

#include "platform/core/core.h"

namespace qf {

bool InstallPlatformSystems(Engine& engine, const SystemsConfig& config, std::string* error) {
  (void)engine;
  (void)config;
  (void)error;
  return true;
}

bool SaveScreenshot(Engine& engine, const std::string& path) {
  (void)engine;
  Debug::LogWarning("no picture to save to " + path + ": this run has no renderer");
  return false;
}

void ShutdownPlatformSystems(Engine& engine) { (void)engine; }

}  // namespace qf
