#pragma once
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

class Audio;
class DataFolder;
class Input;
class Log;
class Physics;
class Preferences;
class Random;
class Tweens;

// Runs one scene of objects through the frame loop:
//   input → first-active calls → physics steps (each: step callbacks, then trigger
//   enter/exit) → frame callbacks → routines and delayed calls → tweens →
//   end-of-frame destruction → scene load, if one was asked for.
// A host drives it with advance(realDelta); nothing here reads a clock of its own.
class Engine final : public World {
 public:
  explicit Engine(std::uint64_t seed = 0);
  ~Engine() override;

  Engine* engine() override { return this; }

  void advance(float realDeltaSeconds);
  bool inFrame() const { return inFrame_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return *input_; }
  Physics& physics() { return *physics_; }
  Tweens& tweens() { return *tweens_; }
  Random& random() { return *random_; }
  Log& log() { return *log_; }
  Audio& audio() { return *audio_; }
  // The persistent data folder and the preference store kept in it. In memory until a
  // host names a folder.
  DataFolder& dataFolder() { return *dataFolder_; }
  Preferences& preferences() { return *preferences_; }
  void useDataFolder(const std::filesystem::path& root);

  // Copies a template or a live object (deep: children and components; references
  // that lead inside the copied tree are re-pointed at the copy).
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);

  // Destruction happens at the end of the frame, or once `delaySeconds` of game time pass.
  void destroy(GameObject& object, float delaySeconds = 0);
  void destroy(Component& component, float delaySeconds = 0);
  void destroyImmediate(Component& component);
  // Objects kept across loads live for the whole process.
  void keepAcrossLoads(GameObject& object);

  // Scenes are built by functions registered in order; the order gives their index.
  void registerScene(std::string name, std::function<void(Engine&)> build);
  // Asked during a frame, the load happens at its end; outside a frame, at once.
  void loadScene(std::string_view name);
  void loadScene(int index);
  const std::string& sceneName() const { return sceneName_; }
  int sceneIndex() const { return sceneIndex_; }

  // Look-ups over the running objects, in creation order.
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
      if (object->destroyed() || (!includeInactive && !object->activeInHierarchy())) continue;
      for (const auto& c : object->components())
        if (auto* match = componentAs<T>(c.get())) found.push_back(match);
    }
    return found;
  }
  template <class T>
  T* findFirst(bool includeInactive = false) const {
    for (const auto& object : objects_) {
      if (object->destroyed() || (!includeInactive && !object->activeInHierarchy())) continue;
      if (T* match = object->getComponent<T>()) return match;
    }
    return nullptr;
  }
  std::vector<GameObject*> findWithTag(std::string_view tag) const;
  GameObject* find(std::string_view name) const;

  // Calls `action` after `delaySeconds` (game time, or real time), unless `owner` ends first.
  void after(Component& owner, float delaySeconds, std::function<void()> action, bool realTime = false);

  // The one object of type T that a program keeps with this engine: made on first use (given the engine when T
  // takes one) and destroyed with the engine, after its scene objects, in the reverse order of making.
  template <class T>
  T& attached() {
    for (const auto& [key, object] : attachments_)
      if (key == &AttachmentKey<T>::key) return *static_cast<T*>(object.get());
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>)
      made = std::make_shared<T>(*this);
    else
      made = std::make_shared<T>();
    attachments_.emplace_back(&AttachmentKey<T>::key, made);
    return *made;
  }

 private:
  friend class Component;
  struct Delayed;
  struct Scheduled;
  struct PendingDestroy;
  struct SceneEntry;
  // One address per type, found faster than the type's name: frame steps look attachments up.
  template <class T>
  struct AttachmentKey {
    static constexpr char key = 0;
  };

  void componentAttached(Component& component) override;
  void activeChanged(GameObject& object, bool wasActive) override;
  void parentChanged(GameObject& object) override;
  void layerChanged(GameObject& object) override;
  void setComponentEnabled(Component& component, bool enabled);
  void hooksChanged(Component& component);

  void wake(Component& component);
  void flushWakes();
  void runStarts();
  void runPhysicsSteps();
  void runFrameCallbacks();
  void runRoutinesAndDelayedCalls();
  void runDestruction();
  void sortComponents();
  // The order of the frame loop's lists: execution order, then creation.
  static bool runsBefore(const Component* a, const Component* b);
  template <class Hook>
  void forEachLive(const std::vector<Component*>& list, std::uint8_t hookBit, Hook hook);

  void startRoutine(Component& owner, const Routine& routine);
  void stopRoutine(Component& owner, const Routine& routine);
  void stopRoutines(const Component& owner);
  void resume(const std::shared_ptr<detail::RoutineState>& state);
  void invoke(Component& owner, std::string message, float delay);
  void cancelInvoke(const Component& owner, std::string_view message);
  bool isInvoking(const Component& owner, std::string_view message) const;

  void endObject(GameObject& object);
  void endComponent(Component& component);
  void loadSceneNow(std::size_t index);

  Time time_;
  std::vector<std::pair<const char*, std::shared_ptr<void>>> attachments_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<DataFolder> dataFolder_;
  std::unique_ptr<Preferences> preferences_;

  bool inFrame_ = false;
  int batchDepth_ = 0;  // while > 0, wake-ups wait so that execution order holds across a batch
  std::vector<Ref<Component>> pendingWakes_;
  std::vector<Ref<Component>> pendingStarts_;
  // Those with the hook, by execution order, then creation.
  std::vector<Component*> framers_;
  std::vector<Component*> steppers_;
  std::vector<Component*> added_;  // attached, or wanting a hook back, since the last phase began
  bool unwantedListed_ = false;    // a listed component no longer wants its hook
  std::vector<std::unique_ptr<Component>> graveyard_;
  // Ended since the last destruction phase, still in the lists above and objects_.
  std::vector<Component*> endedComponents_;
  std::vector<GameObject*> endedObjects_;

  std::vector<Scheduled> routines_;
  std::vector<Delayed> delayed_;
  std::vector<PendingDestroy> pendingDestroy_;

  std::vector<SceneEntry> scenes_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  int requestedScene_ = -1;
};

}  // namespace engine
