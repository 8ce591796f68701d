#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/frame/game_state.h"

namespace jamless {

// A process-lived value shared by scene components. It follows its default until first written, then keeps the
// written value across scene loads until the asset is enabled again.
template <class T>
class GenericVariable {
 public:
  GenericVariable() = default;
  explicit GenericVariable(T defaultValue) : _defaultValue(std::move(defaultValue)) {}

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

using BoolVariable = GenericVariable<bool>;
using FloatVariable = GenericVariable<float>;
using GameStateVariable = GenericVariable<GameState>;
using IntVariable = GenericVariable<int>;
using QuaternionVariable = GenericVariable<glm::quat>;
using TransformVariable = GenericVariable<engine::Ref<engine::Transform>>;
using Vector2Variable = GenericVariable<glm::vec2>;
using Vector3Variable = GenericVariable<glm::vec3>;
using GameObjectVariable = GenericVariable<engine::Ref<engine::GameObject>>;

// A field that stands for a value: its own constant, or a shared variable.
template <class T>
struct GenericReference {
  GenericReference() = default;
  GenericReference(T value) : ConstantValue(std::move(value)) {}
  static GenericReference Shared(GenericVariable<T>& variable) {
    GenericReference reference;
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
  GenericVariable<T>* Variable = nullptr;
};

// Keeps a GameState variable in step with the game-state channel.
class UpdateGameStateVariable : public engine::ComponentOf<UpdateGameStateVariable>, public IGenericCallback {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override {
    if (auto state = StateOf(param)) _gameState.SetValue(*state);
  }

  GenericReference<GameState> _gameState;
};

}  // namespace jamless
