/*
 * Checks sources and mixer without any sound output: the tests act on a source, then drain the
 * engine's queue as a host would and compare the kinds and settings of the requests. Draining
 * empties the queue, so each test drains once for the whole sequence it checks.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

using Kind = PlayRequest::Kind;

std::vector<Kind> kinds(const std::vector<PlayRequest>& requests) {
  std::vector<Kind> found;
  for (const PlayRequest& request : requests) found.push_back(request.kind);
  return found;
}

// The clip takes the object's name and lasts half a second, the length the timing test counts on.
AudioSource& source(Engine& engine, const char* name = "click") {
  auto& added = engine.createObject(name).addComponent<AudioSource>();
  added.setClip({name, 0.5f});
  return added;
}

TEST(AudioSource, PlayRequestsCarryTheSettingsAndAreDrainedOnce) {
  Engine engine;
  AudioSource& click = source(engine);
  // Clamped to 1, so the one-shot below goes out at 1 * 0.5 = 0.5.
  click.setVolume(1.5f);
  click.setPitch(1.2f);
  click.setOutputGroup("SFX");
  click.play();
  click.playOneShot({"pop", 0.2f}, 0.5f);

  const auto requests = engine.audio().drainPlayRequests();
  ASSERT_EQ(kinds(requests), (std::vector<Kind>{Kind::Play, Kind::PlayOneShot}));
  EXPECT_EQ(requests[0].clip, (AudioClip{"click", 0.5f}));
  EXPECT_EQ(requests[0].volume, 1);
  EXPECT_EQ(requests[0].pitch, 1.2f);
  EXPECT_EQ(requests[0].mixerGroup, "SFX");
  EXPECT_EQ(requests[1].clip.name, "pop");
  EXPECT_EQ(requests[1].volume, 0.5f);
  EXPECT_EQ(requests[0].source, requests[1].source);
  EXPECT_TRUE(engine.audio().drainPlayRequests().empty());
}

TEST(AudioSource, SilencedWhenDisabledAndSilentWhenCopiedOrInactive) {
  Engine engine;
  AudioSource& music = source(engine, "music");
  music.stop();  // nothing plays yet: nothing to stop
  music.play();
  // Copying the playback state copies nothing, so the copy begins with id 0 and draws its own at
  // its first play.
  GameObject& copy = engine.instantiate(music.gameObject());
  EXPECT_FALSE(copy.getComponent<AudioSource>()->isPlaying());
  copy.getComponent<AudioSource>()->play();
  // Deactivating runs onDisable, which queues the Stop; the play after it is refused and adds no
  // request.
  music.gameObject().setActive(false);
  music.play();

  const auto requests = engine.audio().drainPlayRequests();
  ASSERT_EQ(kinds(requests), (std::vector<Kind>{Kind::Play, Kind::Play, Kind::Stop}));
  EXPECT_NE(requests[0].source, requests[1].source);
  EXPECT_EQ(requests[2].source, requests[0].source);
}

TEST(AudioSource, PlaysForTheClipsLengthInRealTimeUnlessLooping) {
  Engine engine;
  AudioSource& click = source(engine);
  engine.advance(0.1f);
  engine.time().setTimeScale(0);
  click.play();
  // Four frames make 0.4 s, still under the clip's 0.5 s; the fifth reaches 0.5, which no longer
  // counts as playing. The time scale of 0 has no effect on this.
  for (int frame = 0; frame < 4; ++frame) engine.advance(0.1f);
  EXPECT_TRUE(click.isPlaying());
  engine.advance(0.1f);
  EXPECT_FALSE(click.isPlaying());
  // Running past the clip's length never clears the playing flag, so turning looping on makes the
  // source count as playing again.
  click.setLoop(true);
  EXPECT_TRUE(click.isPlaying());
}

TEST(AudioSource, PlayOnAwakeStartsWithTheObject) {
  Template sound("music");
  auto& music = sound.root().addComponent<AudioSource>();
  music.setPlayOnAwake(true);
  music.play();  // a template plays nothing
  EXPECT_FALSE(music.isPlaying());
  Engine engine;
  engine.instantiate(sound.root());
  EXPECT_EQ(kinds(engine.audio().drainPlayRequests()), (std::vector<Kind>{Kind::Play}));
}

TEST(Audio, RequestsOutliveASceneLoad) {
  Engine engine;
  engine.registerScene("level", [](Engine& e) { source(e, "click"); });
  engine.loadScene("level");
  engine.findFirst<AudioSource>()->play();
  // The second load disables the first scene's source, whose Stop joins the Play still waiting in
  // the engine's queue. The new source does not play on awake, so it adds nothing.
  engine.loadScene("level");
  EXPECT_EQ(kinds(engine.audio().drainPlayRequests()), (std::vector<Kind>{Kind::Play, Kind::Stop}));
}

TEST(AudioMixer, OnlyExposedParametersCanBeSet) {
  AudioMixer mixer;
  mixer.addGroup("SFX");
  // Adding a name twice keeps one group.
  mixer.addGroup("SFX");
  mixer.exposeParameter("volume", 0);
  EXPECT_TRUE(mixer.setFloat("volume", -80));
  EXPECT_FALSE(mixer.setFloat("pitch", 2));
  EXPECT_EQ(mixer.getFloat("volume"), -80);
  EXPECT_EQ(mixer.getFloat("pitch"), std::nullopt);
  EXPECT_EQ(mixer.groups(), (std::vector<std::string>{"SFX"}));
}

}  // namespace
}  // namespace engine
