// The tags of the road: the one vocabulary by which traffic agents, road furniture and the
// player's rule checks recognise each other's zones. A zone changes meaning at run time by
// having its tag rewritten, so these strings are compared exactly, case and all.
#pragma once

namespace road_tags {

// A traffic-light head's stop-line zone: green or yellow, and red.
inline constexpr char kSemaforOn[] = "semaforOn";
inline constexpr char kSemaforOff[] = "semaforOff";
// Railway crossings: the trigger that starts the train, the stop zones while the barriers
// are down, and the zone where agents forget the crossing.
inline constexpr char kCaleferata[] = "caleferata";
inline constexpr char kCaleferataStop[] = "caleferata_stop";
inline constexpr char kCaleferataGo[] = "caleferata_go";
// Pedestrian crossings: a stop zone while the walker is in it, and the rule zone while
// the walker is on the crossing.
inline constexpr char kTrafficStopTrecere[] = "traffic_stop_trecere";
inline constexpr char kTrecerePietoni[] = "trecere_pietoni";
// Turn-signal hints for AI cars.
inline constexpr char kTrafficBlinkL[] = "traffic_blinkL";
inline constexpr char kTrafficBlinkR[] = "traffic_blinkR";
inline constexpr char kTrafficBlinkStop[] = "traffic_blinkStop";
inline constexpr char kLowSpeed[] = "low_speed";
// Lane gates.
inline constexpr char kStartLaneCheck[] = "start_lane_check";
inline constexpr char kLaneCheck[] = "lane_check";
inline constexpr char kBarrier[] = "barrier";
// One-way streets: the wrong-way zone and the entry that disarms it.
inline constexpr char kInterzis[] = "interzis";
inline constexpr char kDisableInterzis[] = "disable_interzis";
// Vehicles and people.
inline constexpr char kCar[] = "Car";
inline constexpr char kTraffic[] = "Traffic";
inline constexpr char kTrafficHuman[] = "TrafficHuman";
inline constexpr char kHumanTrecere[] = "HumanTrecere";
inline constexpr char kTrain[] = "train";
// A switchable zone while inactive: nobody reacts to it.
inline constexpr char kUntagged[] = "Untagged";

}  // namespace road_tags
