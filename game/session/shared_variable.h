#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/session/game_state.h"

namespace jamless {

// A process-lived value shared by scene components. It follows its default until first written, then keeps the
// written value across scene loads until the asset is enabled again.
template <class T>
class SharedVariable {
 public:
  SharedVariable() = default;
  explicit SharedVariable(T defaultValue) : _defaultValue(std::move(defaultValue)) {}

  // Called when the asset is (re)loaded.
  void OnEnable() { isDefault = true; }

  T Value() {
    if (isDefault) _originalValue = _defaultValue;
    return _originalValue;
  }
  void SetValue(T value) {
    isDefault = false;
    _originalValue = std::move(value);
  }

  T _defaultValue{};
  T _originalValue{};
  bool isDefault = true;
};

using BoolVariable = SharedVariable<bool>;
using FloatVariable = SharedVariable<float>;
using GameStateVariable = SharedVariable<GameState>;
using IntVariable = SharedVariable<int>;
using QuaternionVariable = SharedVariable<glm::quat>;
using TransformVariable = SharedVariable<engine::Ref<engine::Transform>>;
using Vector2Variable = SharedVariable<glm::vec2>;
using Vector3Variable = SharedVariable<glm::vec3>;
using GameObjectVariable = SharedVariable<engine::Ref<engine::GameObject>>;

// A field that stands for a value: its own constant, or a shared variable.
template <class T>
struct SharedValue {
  SharedValue() = default;
  SharedValue(T value) : ConstantValue(std::move(value)) {}
  static SharedValue Shared(SharedVariable<T>& variable) {
    SharedValue reference;
    reference.UseConstant = false;
    reference.Variable = &variable;
    return reference;
  }

  // A reference left without a variable acts as its constant rather than reading through nothing.
  T Value() const { return UseConstant || !Variable ? ConstantValue : Variable->Value(); }
  void SetValue(T value) {
    if (UseConstant || !Variable)
      ConstantValue = std::move(value);
    else
      Variable->SetValue(std::move(value));
  }

  bool UseConstant = true;
  T ConstantValue{};
  SharedVariable<T>* Variable = nullptr;
};

// Keeps a GameState variable in step with the game-state channel.
class GameStateRecorder : public engine::ComponentOf<GameStateRecorder>, public GameStateReactor {
 public:
  void OnGameState(const EventArgs& param) override {
    if (auto state = StateOf(param)) _gameState.SetValue(*state);
  }

  SharedValue<GameState> _gameState;
};

}  // namespace jamless
