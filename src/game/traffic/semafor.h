// A traffic light at an intersection: one controller giving its heads (child objects, one
// per approach) their turn one after the other on a whole-second timetable. A turn opens
// with one second of yellow, shows green, closes with two seconds of yellow, and the next
// head takes over while this one turns red. The player driving into a head's zone while
// it is on lengthens the running phase.
#pragma once

#include <vector>

#include "game/traffic/semafor_part.h"
#include "platform/component.h"
#include "platform/object.h"

class Semafor : public engine::Component {
 public:
  std::vector<engine::Ref<SemaforPart>> semafoare;  // the heads, in turn order
  int semOn = 0;                                    // whose turn it is
  int greenTime = 11;                               // one turn, in whole seconds
  int startTime = 0;                                // whole second the turn started
  int passedSeconds = 0;                            // whole seconds into the turn

  // The head whose turn it is turns yellow, every other head red.
  void ChangeLights();
  // Lengthens whatever phase is running by 5 s.
  void LungesteTimp();

  // The controller start: the first head's turn begins now.
  void OnStart() override;
  // The timetable, after physics.
  void OnLateUpdate() override;

  // The game clock truncated towards zero.
  int WholeSecond() const;

 private:
  SemaforPart* Head(int index) const;
  bool usable_ = false;  // it has heads to switch
};
