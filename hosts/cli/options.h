#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jamless::cli {

// A flag a command accepts; one with a value name takes the next argument as its value ("--data-dir DIR").
struct Flag {
  std::string_view name;
  std::string_view valueName;
};

// Flags that several commands take alike.
inline constexpr Flag kLevelFlag{"--level", "N"};
inline constexpr Flag kTemplateFlag{"--template", "LNAME"};
inline constexpr Flag kSeedFlag{"--seed", "S"};
inline constexpr Flag kRemoteConfigFlag{"--remote-config", "FILE"};
inline constexpr Flag kJsonFlag{"--json", ""};

// The flags given on a command line, checked against the command's own.
class Options {
 public:
  // Nullopt with `error` set for an unknown flag, a flag without its value, or a stray argument.
  static std::optional<Options> Parse(std::span<const std::string> args, std::span<const Flag> flags,
                                      std::string& error);

  bool has(std::string_view name) const { return given_.contains(name); }
  // The flag's value; nullopt when the flag was not given. A repeated flag keeps its last value.
  std::optional<std::string> value(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> given_;
};

class Options;
// --seed as given, into `seed` (left as it is without the flag); false, with `problem` set, when it is not a whole
// number of at least 0.
bool readSeed(const Options& options, std::uint64_t& seed, std::string& problem);

// The whole of `text` as a number; nullopt when anything else is in it or the number does not fit.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace jamless::cli
