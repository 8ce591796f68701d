#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One buzz for a host to make felt, named so that a record of play can tell buzzes apart.
struct VibrationRequest {
  std::string name;
  int milliseconds = 0;
  bool operator==(const VibrationRequest&) const = default;
};

// The device's vibration: requests for the host to make felt where the device can; a host without a vibrator
// drains and drops them. Kept with an engine (`engine.attached<Vibrator>()`).
class Vibrator {
 public:
  void vibrate(VibrationRequest request) { requests_.push_back(std::move(request)); }
  // The requests since the last drain, oldest first.
  std::vector<VibrationRequest> drainRequests() { return std::exchange(requests_, {}); }

 private:
  std::vector<VibrationRequest> requests_;
};

}  // namespace engine
