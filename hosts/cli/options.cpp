/*
 * Turns a command's arguments into a map from flag name to value text, then answers lookups from
 * it. Parsing stops at the first bad argument and returns no options at all, so a caller never
 * sees a half-read command line. Values stay text here; a reader such as readSeed converts them.
 */
#include "hosts/cli/options.h"

#include <algorithm>

namespace jamless::cli {

std::optional<Options> Options::Parse(std::span<const std::string> args, std::span<const Flag> flags,
                                      std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The whole argument must equal a flag's name, so "--seed=5" is refused as an unknown flag.
    const auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return f.name == arg; });
    if (flag == flags.end()) {
      error = arg.starts_with("-") ? "unknown flag " + arg : "unexpected argument " + arg;
      return std::nullopt;
    }
    std::string value;
    if (!flag->valueName.empty()) {
      if (i + 1 == args.size()) {
        error = arg + " needs a value (" + std::string(flag->valueName) + ")";
        return std::nullopt;
      }
      // Taking the next argument here, whatever it looks like, lets "--level -3" store "-3"
      // instead of reading it as a flag.
      value = args[++i];
    }
    options.given_.insert_or_assign(arg, std::move(value));
  }
  return options;
}

std::optional<std::string> Options::value(std::string_view name) const {
  const auto it = given_.find(name);
  if (it == given_.end()) return std::nullopt;
  return it->second;
}

bool readSeed(const Options& options, std::uint64_t& seed, std::string& problem) {
  const std::optional<std::string> text = options.value(kSeedFlag.name);
  if (!text) return true;
  const std::optional<std::uint64_t> given = parseNumber<std::uint64_t>(*text);
  if (!given) {
    problem = std::string(kSeedFlag.name) + " must be a whole number of at least 0, not \"" + *text + "\"";
    return false;
  }
  seed = *given;
  return true;
}

}  // namespace jamless::cli
