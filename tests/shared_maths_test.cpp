#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace jamless {
namespace {

namespace fs = std::filesystem;

// The platform's sine and its kin differ in the last bit between glibc and the browser, and a replay parts where a car
// turns through such a difference: the engine and the game take them from engine/core/maths.h alone.
TEST(SharedMaths, EngineAndGameNeverCallThePlatformsTrigonometry) {
  const fs::path root = fs::path(JAMLESS_TEST_FIXTURES).parent_path().parent_path();
  const std::regex platform(
      R"((std::|glm::|(^|[^\w:.>]))(sin|cos|tan|asin|acos|atan|atan2|pow|hypot)f?\s*\()"
      R"(|std::(exp|exp2|log|log2)f?\s*\(|glm::(angleAxis|slerp|rotate|perspective\w*|eulerAngles|angle|axis)\s*\()"
      R"(|glm::quat\(\s*glm::vec3)");
  int read = 0;
  for (const char* folder : {"engine", "game"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string name = entry.path().filename().string();
      const bool source = name.ends_with(".cpp") || name.ends_with(".h");
      const bool exempt = name.ends_with("_test.cpp") || name.ends_with("_for_tests.h") || name.starts_with("maths.");
      if (!entry.is_regular_file() || !source || exempt) continue;
      std::ifstream file(entry.path());
      std::string line;
      for (int number = 1; std::getline(file, line); ++number) {
        const std::string code = line.substr(0, line.find("//"));
        EXPECT_FALSE(std::regex_search(code, platform))
            << fs::relative(entry.path(), root).string() << ':' << number << ": " << line;
      }
      ++read;
    }
  }
  EXPECT_GT(read, 100) << "the sources were not found under " << root;
}

}  // namespace
}  // namespace jamless
