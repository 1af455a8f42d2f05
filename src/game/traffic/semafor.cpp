#include "game/traffic/semafor.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
constexpr int kDefaultGreenTime = 11;
// The shortest turn that still reaches every step of the timetable.
constexpr int kShortestGreenTime = 2;
}  // namespace

int Semafor::WholeSecond() const { return static_cast<int>(std::trunc(world().clock().Time())); }

SemaforPart* Semafor::Head(int index) const {
  if (index < 0 || index >= static_cast<int>(semafoare.size())) return nullptr;
  return semafoare[static_cast<std::size_t>(index)].get();
}

void Semafor::ChangeLights() {
  for (int i = 0; i < static_cast<int>(semafoare.size()); ++i)
    if (SemaforPart* head = Head(i)) {
      if (i == semOn) {
        head->SetYellow();
        head->closing = false;  // the yellow that opens its turn
      } else {
        head->SetRed();
      }
    }
}

void Semafor::LungesteTimp() { startTime += 5; }

void Semafor::OnStart() {
  const std::string who = "Semafor '" + game_object().Name() + "'";
  usable_ = !semafoare.empty();
  if (!usable_) {
    engine::log::Error(who + " has no heads; it shows nothing");
    return;
  }
  for (std::size_t i = 0; i < semafoare.size(); ++i)
    if (!semafoare[i])
      engine::log::Error(who + ": head " + std::to_string(i) + " is not set; its turn stays dark");
  if (greenTime < kShortestGreenTime) {
    engine::log::Error(who + ": a turn of " + std::to_string(greenTime) +
                       " s is too short; using " + std::to_string(kDefaultGreenTime) + " s");
    greenTime = kDefaultGreenTime;
  }
  semOn = 0;
  ChangeLights();
  startTime = WholeSecond();
}

void Semafor::OnLateUpdate() {
  if (!usable_) return;
  const int now = WholeSecond();
  passedSeconds = now - startTime;
  if (passedSeconds == 1) {
    if (SemaforPart* head = Head(semOn)) head->SetGreen();
  } else if (passedSeconds == greenTime - 2) {
    if (SemaforPart* head = Head(semOn)) {
      head->SetYellow();
      head->closing = true;
    }
  } else if (passedSeconds >= greenTime) {
    // At or past the end: a light that was switched off for a while (its object
    // inactive) takes up its timetable again instead of waiting for a second gone by.
    startTime = now;
    semOn = (semOn + 1) % static_cast<int>(semafoare.size());
    ChangeLights();
  }
  // When the running turn ends (a lengthened phase moves it): a lone head never turns red.
  if (SemaforPart* head = Head(semOn))
    head->red_at = semafoare.size() > 1 ? static_cast<double>(startTime + greenTime)
                                        : std::numeric_limits<double>::infinity();
}
