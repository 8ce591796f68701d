#pragma once

#include <charconv>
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

// The whole of `text` as a number; nullopt when anything else is in it or the number does not fit.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace jamless::cli
