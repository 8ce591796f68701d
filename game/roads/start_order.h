#pragma once

namespace jamless::start_order {

// Execution orders of the network's start-up. The catalogues must be full before any road or junction point links,
// and every link must exist before the route table is traced; the engine runs lower orders first in each phase.
inline constexpr int kPointCatalogues = -300;
inline constexpr int kNetworkLinks = -200;
inline constexpr int kRouteTable = -100;

}  // namespace jamless::start_order
