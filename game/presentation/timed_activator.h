#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace jamless {

// Acts on scene objects after delays of game time, so a paused game holds them back: shows or hides an object,
// destroys it, reloads the scene, or sends it a message.
class TimedActivator : public engine::ComponentOf<TimedActivator> {
 public:
  enum class Action { Activate, Deactivate, Destroy, ReloadLevel, Call };

  struct Entry {
    engine::Ref<engine::GameObject> target;  // not needed to reload
    std::string message;                     // the operation a Call runs on the target's components
    Action action = Action::Activate;
    float delay = 0;  // seconds of game time from the start
  };

  // Schedules every entry there is now; what is added later waits for nothing.
  void onStart() override;

  void AddEntry(Entry entry) { entries.push_back(std::move(entry)); }

  std::vector<Entry> entries;

 private:
  void run(const Entry& entry);
};

}  // namespace jamless
