/*
 * Checks the commands that inspect the built-in level content: listing the order, validating the
 * templates, and tabling or drawing one template's routes. Each test passes arguments to
 * runCommand in-process and reads the JSON or the error text it wrote. No data folder is involved,
 * so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/cli/commands.h"

namespace jamless::cli {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunCli(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = runCommand(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(ContentCommands, LevelsListsTheBuiltinOrderWithTheirRows) {
  const Outcome levels = RunCli({"levels", "--json"});
  ASSERT_EQ(levels.status, 0) << levels.err;
  const auto list = nlohmann::json::parse(levels.out);
  ASSERT_EQ(list.size(), 38u);
  // The index counts positions in the order from 0, while the row follows the template's number:
  // position 37 holds L18, which uses row 18.
  EXPECT_EQ(list[0], (nlohmann::json{{"index", 0}, {"template", "L1"}, {"row", 1}}));
  EXPECT_EQ(list[7]["template"], "L19");
  EXPECT_EQ(list[37], (nlohmann::json{{"index", 37}, {"template", "L18"}, {"row", 18}}));
}

TEST(ContentCommands, ValidatePassesEveryBuiltinTemplate) {
  const Outcome validate = RunCli({"validate", "--json"});
  EXPECT_EQ(validate.status, 0) << validate.out;
  const auto report = nlohmann::json::parse(validate.out);
  EXPECT_TRUE(report["passed"]);
  // Validation covers all 48 templates, not just the 38 that the order uses.
  EXPECT_EQ(report["levels"].size(), 48u);
}

TEST(ContentCommands, RoutesAndRenderNameTheTemplateTheyMiss) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"routes"}, 2, "--template LNAME is required"},
      {{"routes", "--template", "L99"}, 1, "no level template named \"L99\""},
      {{"render", "--template", "L1"}, 2, "--out FILE.svg"},
      {{"render", "--template", "L0", "--out", "x.svg"}, 1, "no level template named \"L0\""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunCli(c.args);
    EXPECT_EQ(outcome.status, c.status) << c.args[0];
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
  const Outcome routes = RunCli({"routes", "--template", "L1", "--json"});
  ASSERT_EQ(routes.status, 0);
  const auto table = nlohmann::json::parse(routes.out);
  ASSERT_EQ(table["spawners"].size(), 3u);
  EXPECT_EQ(table["spawners"][0]["spawner"], "A");
  EXPECT_EQ(table["spawners"][0]["routes"].size(), 2u);
}

}  // namespace
}  // namespace jamless::cli
