/*
 * Keeps the publisher events in the order they were recorded, hands each to an optional sink, and
 * can write one as a line of JSON to a file.
 */
#include "game/services/publisher_events.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/services/data_folder.h"

namespace jamless {

PublisherEvents& PublisherEvents::Of(engine::Engine& engine) { return engine.attached<PublisherEvents>(); }

void PublisherEvents::Record(PublisherEvent event) {
  events_.push_back(std::move(event));
  // The sink gets the stored event, as the argument has been moved from.
  if (sink_) sink_(events_.back());
}

std::string ToJsonLine(const PublisherEvent& event) {
  // An indent of -1 keeps the object on one line, and line breaks inside text are escaped.
  const nlohmann::json line = {{"kind", event.kind},
                               {"name", event.name},
                               {"level", event.level ? nlohmann::json(*event.level) : nlohmann::json(nullptr)},
                               {"parameters", event.parameters}};
  // Text that is not UTF-8 is replaced rather than refused: a record is never lost.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AppendToEventFile(engine::DataFolder& folder, const PublisherEvent& event) {
  // Appending rewrites the whole file: the old text, empty if none could be read, plus one line.
  std::string text = folder.read(kEventFileName).value_or("");
  text += ToJsonLine(event);
  text += '\n';
  return folder.write(kEventFileName, text);
}

}  // namespace jamless
