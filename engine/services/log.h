#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The engine's diagnostics: plain text lines, kept in order so that tests can read them, and handed to an
// optional sink so that a host can print them as they come.
class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  void line(std::string text);
  const std::vector<std::string>& lines() const { return lines_; }
  // Whether any line holds `fragment` (an empty fragment matches once there is a line).
  bool contains(std::string_view fragment) const;
  // Forgets the lines kept so far; the sink stays.
  void clear() { lines_.clear(); }
  // An empty function removes the sink.
  void setSink(Sink sink) { sink_ = std::move(sink); }

 private:
  std::vector<std::string> lines_;
  Sink sink_;
};

}  // namespace engine
