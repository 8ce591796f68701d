/*
 * Pins down how the state channel delivers a raise: the order, single registration, and listeners
 * that join or leave while it runs. The fixture pairs a probe with a listener on each object it
 * makes, all on one channel. A raise empties the journal first, so the journal then holds just the
 * labels served by that raise, in order.
 */
#include "game/frame/state_channel.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace jamless {
namespace {

// Notes its label in a journal on every raise, then runs an optional action.
class Probe : public engine::ComponentOf<Probe>, public GameStateReactor {
 public:
  Probe(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void OnGameState(const EventArgs& param) override {
    // A payload with a state adds its number, so Gameplay is noted as "A:1"; without one the bare
    // label is noted.
    journal_->push_back(label_ + (StateOf(param) ? ":" + std::to_string(static_cast<int>(*StateOf(param))) : ""));
    if (then) then();
  }
  std::function<void()> then;

 private:
  std::vector<std::string>* journal_;
  std::string label_;
};

class GameEventTest : public ::testing::Test {
 protected:
  ChannelListener& Listener(const std::string& label) {
    engine::GameObject& object = engine.createObject(label);
    Probe& probe = object.addComponent<Probe>(&journal, label);
    probes[label] = &probe;
    auto& listener = object.addComponent<ChannelListener>(&channel);
    listener.Response.AddListener(probe);
    return listener;
  }
  MultiChannelListener& Trigger(const std::string& label) {
    engine::GameObject& object = engine.createObject(label);
    Probe& probe = object.addComponent<Probe>(&journal, label);
    probes[label] = &probe;
    ChannelEntry entry{label, &channel, {}};
    entry.response.AddListener(probe);
    // The channel gets the address of the component's own copy in `events`, so the local entry may
    // end here.
    return object.addComponent<MultiChannelListener>(std::vector<ChannelEntry>{entry});
  }
  void Raise() {
    journal.clear();
    channel.Raise(Boxed(GameState::Gameplay));
  }
  using Journal = std::vector<std::string>;

  // Declared before the engine and so destroyed after it: listeners that unregister as the engine
  // goes still reach a live channel.
  GameStateChannel channel;
  engine::Engine engine;
  Journal journal;
  std::map<std::string, Probe*> probes;
};

TEST_F(GameEventTest, ServesComponentListenersLatestFirstThenTriggerEntries) {
  // Registered first yet expected last, since trigger entries wait for all component listeners.
  Trigger("C");
  Listener("A");
  Listener("B");
  Raise();
  EXPECT_EQ(journal, (Journal{"B:1", "A:1", "C:1"}));
}

TEST_F(GameEventTest, RegistersEachListenerOnceAndIgnoresStrangers) {
  ChannelListener& a = Listener("A");
  channel.RegisterListener(a);
  ChannelListener& stranger = Listener("S");
  // Disabling S already takes it off the channel, so the call below removes a listener that is not
  // there and must leave A alone.
  stranger.setEnabled(false);
  channel.UnregisterListener(stranger);
  Raise();
  EXPECT_EQ(journal, (Journal{"A:1"}));

  GameStateChannel silent;
  silent.Raise(Boxed(GameState::Gameplay));
  EXPECT_TRUE(silent.eventListeners.empty());
}

TEST_F(GameEventTest, ListenerRegisteredDuringARaiseWaitsForTheNextOne) {
  Listener("A");
  ChannelListener& late = Listener("Late");
  late.setEnabled(false);
  // Late is appended at index 1 while the downward walk is at index 0, so this raise does not
  // reach it and the next one starts with it.
  probes["A"]->then = [&] { late.setEnabled(true); };
  Raise();
  EXPECT_EQ(journal, (Journal{"A:1"}));
  probes["A"]->then = nullptr;
  Raise();
  EXPECT_EQ(journal, (Journal{"Late:1", "A:1"}));
}

TEST_F(GameEventTest, ListenerThatLeavesDuringARaiseLetsTheOthersBeServedOnce) {
  Listener("A");
  ChannelListener& leaving = Listener("B");
  Listener("C");
  // A, B and C sit at indices 0 to 2. When B leaves during its turn at 1, C slides down to 1, but
  // the walk goes on to 0: C is not served twice and A is not missed.
  probes["B"]->then = [&] { leaving.setEnabled(false); };
  Raise();
  EXPECT_EQ(journal, (Journal{"C:1", "B:1", "A:1"}));
  Raise();
  EXPECT_EQ(journal, (Journal{"C:1", "A:1"}));
}

TEST_F(GameEventTest, DisabledListenerMissesRaisesWhileTriggerEntriesStayUntilDestroyed) {
  ChannelListener& a = Listener("A");
  MultiChannelListener& c = Trigger("C");
  a.setEnabled(false);
  c.setEnabled(false);
  Raise();
  EXPECT_EQ(journal, (Journal{"C:1"}));

  a.setEnabled(true);
  engine.destroy(c.gameObject());
  engine.advance(0.02f);
  Raise();
  EXPECT_EQ(journal, (Journal{"A:1"}));
}

TEST_F(GameEventTest, DestroyedReactorIsSkippedByItsCallbackList) {
  ChannelListener& a = Listener("A");
  engine::GameObject& other = engine.createObject("B");
  // A's list now holds its own probe and then B's; once B's object is gone, only the first may be
  // called.
  a.Response.AddListener(other.addComponent<Probe>(&journal, "B"));
  engine.destroy(other);
  engine.advance(0.02f);
  Raise();
  EXPECT_EQ(journal, (Journal{"A:1"}));
}

TEST(GameStatePayload, CarriesOneStateAndAnythingElseReadsAsNone) {
  EXPECT_EQ(StateOf(Boxed(GameState::LevelFail)), GameState::LevelFail);
  EXPECT_EQ(StateOf({}), std::nullopt);
  // The type inside the payload counts: a plain int is not taken for a GameState.
  EXPECT_EQ(StateOf({std::any(3)}), std::nullopt);
}

}  // namespace
}  // namespace jamless
