/*
 * Exercises the lines Log keeps and the sink it hands them to. The sinks here append to a vector,
 * so what was printed can be compared with what was kept, including after a clear, a removed sink
 * and a sink that logs from within its own call.
 */
#include "engine/services/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Log, KeepsLinesInOrder) {
  Log log;
  EXPECT_TRUE(log.lines().empty());
  log.line("first");
  log.line("second line");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"first", "second line"}));
}

TEST(Log, ContainsMatchesAFragmentOfAnyLine) {
  Log log;
  // With no lines there is nothing to search, so even the empty fragment fails.
  EXPECT_FALSE(log.contains(""));
  log.line("Game Load Successful: /data/SaveData.json");
  log.line("Sound: horn not found!");
  EXPECT_TRUE(log.contains("Game Load Successful: "));
  EXPECT_TRUE(log.contains("horn"));
  EXPECT_TRUE(log.contains(""));
  EXPECT_FALSE(log.contains("tampering"));
  EXPECT_FALSE(log.contains("Successful: /data/SaveData.json\nSound"));  // lines are matched one by one
}

TEST(Log, ClearForgetsLinesButKeepsTheSink) {
  Log log;
  std::vector<std::string> printed;
  log.setSink([&printed](const std::string& text) { printed.push_back(text); });
  log.line("a");
  log.clear();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(log.contains("a"));
  log.line("b");
  EXPECT_EQ(printed, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"b"}));
}

TEST(Log, SinkCanBeRemovedAndMayLogAgain) {
  Log log;
  std::vector<std::string> printed;
  // Only "outer" logs further, so the sink re-enters itself one level deep and stops.
  log.setSink([&](const std::string& text) {
    if (text == "outer") {
      for (int i = 0; i < 100; ++i) {  // grows the line list while the sink still reads `text`
        log.line("inner");
      }
    }
    printed.push_back(text);
  });
  log.line("outer");
  // The inner calls finish before "outer" is appended, so it is printed last although it was kept
  // first.
  EXPECT_EQ(printed.back(), "outer");
  EXPECT_EQ(log.lines().size(), 101u);
  EXPECT_EQ(log.lines().front(), "outer");

  log.setSink(nullptr);
  const std::size_t before = printed.size();
  log.line("quiet");
  EXPECT_EQ(printed.size(), before);
  EXPECT_TRUE(log.contains("quiet"));
}

}  // namespace
}  // namespace engine
