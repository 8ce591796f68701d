#pragma once

namespace engine {

// Pointer, touch and key state handed in by a host once per frame.
class Input {
 public:
  // Clears the "this frame" edges once the frame has seen them.
  void endFrame() {}
};

}  // namespace engine
