#pragma once
#include <vector>

#include "game/ui/settings_panel.h"

namespace jamless {

struct CameraSpeed;
class SliderBinder;

// The camera panel of the settings screen: a slider row for each camera speed the player may set, showing the
// stored speed whenever the screen opens; its reset puts the usual speeds back.
class CameraPanel final : public engine::ComponentOf<CameraPanel, SettingsPanel> {
 public:
  struct Row {
    const CameraSpeed* speed = nullptr;
    SliderBinder* binder = nullptr;
  };
  std::vector<Row> rows;

  void onEnable() override;

 protected:
  void ResetValues() override;
};

}  // namespace jamless
