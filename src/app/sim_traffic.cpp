/*
 * Runs a free ride with an empty script and watches its traffic. A stage observer on the world
 * does the work during the drive: at "loads" it hands the spawners their seeds, at "destroy" it
 * lets the monitor look at the finished frame. When the drive stops, the monitor's tally and
 * fingerprint are copied with the drive's timings into a report, which is printed as text or as
 * JSON.
 */
#include "app/sim_traffic.h"

#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/drive_script.h"
#include "app/scripted_drive.h"
#include "game/profile/level.h"
#include "game/traffic/ai_traffic.h"
#include "game/traffic/ai_traffic_bikes.h"
#include "game/traffic/ai_traffic_humans.h"

namespace app {

namespace {

// Null when the object does not exist (yet) or lacks the component; the seeder then skips that
// spawner for this frame.
template <class T>
T* SpawnerNamed(engine::World& world, const char* name) {
  engine::GameObject* o = world.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

// Gives the map's spawners their seeds until the drive has started them: they read the
// seed when started, in the same routine that builds the rest of the drive, so the seeds
// go in at the stage before routines resume.
class SpawnerSeeder {
 public:
  SpawnerSeeder(engine::World& world, const SpawnerSeeds& seeds) : world_(world), seeds_(seeds) {}
  // Called each frame, and writes the same seeds again until the cars are running. A map without
  // bikes or pedestrians just skips them. Only the cars decide when to stop, so on a map without
  // them the lookups go on for the whole run.
  void BeforeRoutines() {
    if (done_) return;
    auto* cars = SpawnerNamed<AI_Traffic>(world_, "AI_Traffic");
    if (cars) cars->seed = seeds_.cars;
    if (auto* bikes = SpawnerNamed<AI_TrafficBikes>(world_, "AI_TrafficBike"))
      bikes->seed = seeds_.bikes;
    if (auto* people = SpawnerNamed<AI_TrafficHumans>(world_, "AI_TrafficHumans"))
      people->seed = seeds_.people;
    // The three are started together; once the cars run, the seeds have been read.
    done_ = cars && cars->Running();
  }

 private:
  engine::World& world_;
  SpawnerSeeds seeds_;
  bool done_ = false;
};

// Clears the stage observer however the run ends: it points into this run's frame.
struct StageObserverGuard {
  engine::World& world;
  ~StageObserverGuard() { world.SetStageObserver(nullptr); }
};

// Formats in a stream of its own, as do the two helpers below, so the precision and fill never
// leak into the caller's stream.
std::string Where(const engine::Vec3& p) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << '(' << p.x << ", " << p.y << ", " << p.z << ')';
  return s.str();
}

// Pads to 16 digits so fingerprints compare as plain text: 255 becomes 00000000000000ff. As a
// string it also survives JSON readers that hold numbers as doubles and would round a 64-bit
// value.
std::string Hex(std::uint64_t v) {
  std::ostringstream s;
  s << std::hex << std::setw(16) << std::setfill('0') << v;
  return s.str();
}

std::string Seconds(double t) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(2) << t << " s";
  return s.str();
}

// Walks a fixed list of kinds instead of the map, so a kind that never appeared prints as 0 and
// the order stays the same. A new kind must be added here and in KindJson to be shown.
void KindCounts(std::ostream& out, const char* title, const std::map<std::string, int>& counts) {
  out << title;
  for (const char* kind : {"car", "bike", "pedestrian"}) {
    auto it = counts.find(kind);
    out << "  " << kind << ' ' << (it == counts.end() ? 0 : it->second);
  }
  out << '\n';
}

nlohmann::json KindJson(const std::map<std::string, int>& counts) {
  nlohmann::json j = nlohmann::json::object();
  for (const char* kind : {"car", "bike", "pedestrian"}) {
    auto it = counts.find(kind);
    j[kind] = it == counts.end() ? 0 : it->second;
  }
  return j;
}

}  // namespace

// Spreads one seed into three through seed_seq, whose algorithm the C++ standard fixes, so a given
// seed yields the same three values on every platform. The order cars, bikes, people is part of
// that: swapping them would change what every seed replays.
SpawnerSeeds SeedsFor(std::uint32_t seed) {
  std::seed_seq seq{seed};
  std::uint32_t out[3];
  seq.generate(out, out + 3);
  return {out[0], out[1], out[2]};
}

TrafficRunReport RunTraffic(engine::World& world, const TrafficRunOptions& options) {
  TrafficRunReport report;
  report.options = options;
  // Goes in before the drive starts, because the range sets how much traffic there is.
  Level::SetDeviceRange(options.detail);

  TrafficMonitor monitor(world);
  SpawnerSeeder seeder(world, SeedsFor(options.seed));
  // Declared after the monitor and the seeder, so it is destroyed first: the observer, which
  // refers to both, is cleared while they still exist.
  StageObserverGuard guard{world};
  world.SetStageObserver([&](std::string_view stage) {
    if (stage == "loads") {
      seeder.BeforeRoutines();
    } else if (stage == "destroy") {
      monitor.Observe();  // the frame is over: what the agents did is final
    }
  });

  DriveOptions drive;
  drive.map = options.map;
  drive.freeride = true;  // no rules, no result: the drive runs as long as asked
  // Minutes to seconds: the default 10 gives 600.
  drive.seconds = options.minutes * 60;
  drive.traffic = true;
  // With no script steps and the autopilot left off, nothing drives the player's vehicle, so it
  // stays parked.
  const DriveReport ran = RunScriptedDrive(world, drive, DriveScript{});
  report.started = ran.started;
  report.error = ran.error;
  // Filled in whether or not the drive started, so a reader must look at started before trusting
  // the counts.
  report.tally = monitor.Tally();
  report.fingerprint = monitor.Fingerprint();
  report.drive_seconds = ran.drive_seconds;
  report.simulated_seconds = ran.simulated_seconds;
  report.wall_seconds = ran.wall_seconds;
  return report;
}

void PrintTrafficText(const TrafficRunReport& report, std::ostream& out) {
  const TrafficRunOptions& o = report.options;
  const TrafficTally& t = report.tally;
  out << "map " << o.map << ", detail range " << o.detail << ", seed " << o.seed << ": "
      << Seconds(report.drive_seconds) << " of traffic\n";
  KindCounts(out, "spawned: ", t.spawned);
  KindCounts(out, "returned:", t.returned);
  out << "live at the end: " << t.live << " (the spawners count " << t.counted_by_spawners
      << ")\n";
  out << "in the pool: " << t.in_pool << '\n';
  // Two independent conditions: the monitor finds nothing leaked, and the spawners' own count
  // matches the live agents. If either fails, the raw figures are printed to compare: 50 spawned
  // and 44 returned gives 6, to be held against live and the pool's figure.
  if (t.Leaked() == 0 && t.counted_by_spawners == t.live) {
    out << "leaks: none\n";
  } else {
    out << "leaks: spawned - returned = " << t.TotalSpawned() - t.TotalReturned()
        << ", live = " << t.live << ", held by the pool = " << t.taken
        << ", the spawners count " << t.counted_by_spawners << '\n';
  }
  out << "red-light passes: " << t.red_light_passes.size() << '\n';
  for (const RedLightPass& p : t.red_light_passes)
    out << "  " << Seconds(p.t) << "  " << p.agent << " (" << p.kind << ") through " << p.head
        << " at " << Where(p.at) << ", " << std::fixed << std::setprecision(1) << p.speed
        << " m/s, " << (p.knew_head ? "braking for it" : "not knowing it") << '\n';
  out << "AI collisions: " << t.collisions.size() << '\n';
  for (const AgentCollision& c : t.collisions)
    out << "  " << Seconds(c.t) << "  " << c.first << " and " << c.second << " at "
        << Where(c.at) << '\n'
        << "      " << c.first << ": " << c.first_doing << "; " << c.second << ": "
        << c.second_doing << '\n';
  out << "stuck with a free road: " << t.stuck.size() << '\n';
  for (const StuckAgent& s : t.stuck)
    out << "  " << Seconds(s.t) << "  " << s.agent << " (" << s.kind << ") at " << Where(s.at)
        << ", " << s.doing << '\n';
  out << "fingerprint: " << Hex(report.fingerprint) << '\n';
  out << std::fixed << std::setprecision(1) << report.simulated_seconds << " s simulated in "
      << std::setprecision(3) << report.wall_seconds << " s\n";
  // The lines above set std::fixed on the caller's stream; clearing it returns later numbers to
  // the default notation.
  out.unsetf(std::ios::floatfield);
}

// Events appear only as counts here; their times, places and agents are in the text report alone.
void PrintTrafficJson(const TrafficRunReport& report, std::ostream& out) {
  const TrafficTally& t = report.tally;
  // nlohmann::json reads this list as an object because each element is a pair that starts with a
  // string. One element of another shape would turn the whole value into an array.
  const nlohmann::json j = {{"spawned", KindJson(t.spawned)},
                            {"returned", KindJson(t.returned)},
                            {"live", t.live},
                            {"in_pool", t.in_pool},
                            {"red_light_passes", t.red_light_passes.size()},
                            {"ai_collisions", t.collisions.size()},
                            {"stuck", t.stuck.size()},
                            {"fingerprint", Hex(report.fingerprint)}};
  out << j.dump() << '\n';
}

}  // namespace app
