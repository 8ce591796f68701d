#include "engine/spline/spline_follower.h"
#include "game/traffic/car_controller.h"

namespace jamless {

// A one-way manoeuvre ends when both its move and its turn are done, whichever finishes second.

void CarControllerNew::FinishManoeuvre(InJunctionType type) {
  isInJunctionOneWayStep2 = true;
  // On a player road the body rides the centre line; back on a lane it keeps its lane offset.
  if (type != InJunctionType::EXIT_FROM_ONE_WAY && carModel) carModel->setLocalPosition({0, 0, 0});
  if (follower) follower->setEnabled(true);
  setFollowSpeed(carSpeed);
  isEnterToOneWayCompleteMove = false;
  isEnterToOneWayCompletRotation = false;
}

void CarControllerNew::ManoeuvreMoved(InJunctionType type) {
  if (isEnterToOneWayCompletRotation)
    FinishManoeuvre(type);
  else
    isEnterToOneWayCompleteMove = true;
}

void CarControllerNew::ManoeuvreTurned(InJunctionType type) {
  if (isEnterToOneWayCompleteMove)
    FinishManoeuvre(type);
  else
    isEnterToOneWayCompletRotation = true;
}

}  // namespace jamless
