// The remote-setting file: every key read as the game reads it, then the level table it carries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/log.h"
#include "game/config/remote_config_manager.h"
#include "game/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log log;
  jamless::RemoteConfig service;
  service.Load(std::string(reinterpret_cast<const char*>(data), size), "fuzz", log);
  jamless::RemoteConfigManager config(service);
  // The built-in table is the level table target's; reading it at every run would take most of the time.
  if (config.LevelRemoteSettings != config.DefaultLevelRemoteSettings) config.RefreshLevelsInformation(log);
  jamless::SplitPattern(config.RemoteLevelPattern);
  for (const jamless::LevelInfo& row : config.LevelsInformation) jamless::LevelInfoToJson(row).dump();
  return 0;
}
