#pragma once

namespace jamless {

// The device's vibration as the game asks for it. This default does nothing; the sound and vibration settings
// put in one that vibrates unless the player turned it off.
class Vibration {
 public:
  virtual ~Vibration() = default;
  virtual void VibrateSuccess() {}
  virtual void VibrateFailure() {}
};

}  // namespace jamless
