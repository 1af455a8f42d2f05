/*
 * Runs coroutines across frames. StartRoutine takes over the handle and runs the routine to its
 * first wait; each awaiter leaves a ready test in the promise, and ResumeRoutines polls those
 * tests and resumes what may go on. Entries are only marked finished while routines run and are
 * erased at the end of a pass, so that indexes into the table keep their meaning.
 */
#include "platform/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/callback_guard.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

// The error ends only this routine. A parent waiting for it sees it finished and carries on.
void Routine::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::Error(std::string("A routine stopped with an error: ") + e.what());
  } catch (...) {
    log::Error("A routine stopped with an unknown error");
  }
}

// Returning true leaves the parent suspended, false lets it continue at once. The child becomes a
// table entry of its own, with the parent's owner.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  if (!p.world || !p.owner) return false;
  id = p.world->StartRoutine(*p.owner, std::move(child));
  if (id == 0) return false;  // finished at once: carry on without waiting
  World* world = p.world;
  const RoutineId child_id = id;
  // An entry already erased from the table also counts as not running, so the parent cannot miss
  // the child's end.
  p.ready = [world, child_id] { return !world->IsRoutineRunning(child_id); };
  return true;
}

// The test passes at once, but it is only asked in a ResumeRoutines pass, and that makes the wait.
void NextFrame::await_suspend(Routine::Handle h) { h.promise().ready = [] { return true; }; }

void Frames::await_suspend(Routine::Handle h) {
  World* w = h.promise().world;
  // A count of 0 waits like 1: from frame 100, 0 is due at 101 and 3 at 103.
  const auto target = w->clock().FrameCount() + static_cast<std::int64_t>(count == 0 ? 1 : count);
  h.promise().ready = [w, target] { return w->clock().FrameCount() >= target; };
}

void Seconds::await_suspend(Routine::Handle h) {
  World* w = h.promise().world;
  // The end is fixed when the wait begins: 2.5 seconds from 10.0 end in the first pass where the
  // time is at least 12.5.
  const double end = w->clock().Time() + static_cast<double>(seconds);
  h.promise().ready = [w, end] { return w->clock().Time() >= end; };
}

void RealSeconds::await_suspend(Routine::Handle h) {
  World* w = h.promise().world;
  const double end = w->clock().RealTimeSinceStartup() + static_cast<double>(seconds);
  h.promise().ready = [w, end] { return w->clock().RealTimeSinceStartup() >= end; };
}

void Until::await_suspend(Routine::Handle h) { h.promise().ready = std::move(predicate); }

// --- the World's routine table ---

RoutineId World::Register(Component& owner, Routine::Handle handle) {
  const RoutineId id = next_routine_id_++;
  auto& p = handle.promise();
  p.world = this;
  p.owner = &owner;
  p.id = id;
  routines_.push_back({id, handle, &owner});
  return id;
}

World::RoutineEntry* World::FindRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id) return &r;
  return nullptr;
}

void World::ResumeEntry(std::size_t index) {
  // The table may grow while the routine runs, so go back to it by index afterwards.
  CallbackGuard guard(callback_depth_);
  Routine::Handle h = routines_[index].handle;
  // Tells StopRoutine to leave the handle alone, because destroying a coroutine that is not
  // suspended is undefined.
  routines_[index].running = true;
  // Drops the wait that was just met; the next co_await sets its own.
  h.promise().ready = nullptr;
  h.resume();
  RoutineEntry& e = routines_[index];
  e.running = false;
  // finished without done means the routine was stopped while it ran.
  if (h.done() || e.finished) {
    h.destroy();
    e.handle = {};
    e.finished = true;
  }
}

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return 0;
  if (!owner.IsAlive() || owner.IsDestroyRequested()) return 0;
  if (!owner.game_object().ActiveInHierarchy()) {
    log::Warning("A routine couldn't be started because '" + owner.game_object().Name() +
                 "' is inactive");
    return 0;
  }
  const RoutineId id = Register(owner, routine.Release());
  // Taken before the first run, in which the routine may start others and lengthen the table.
  const std::size_t index = routines_.size() - 1;
  ResumeEntry(index);
  // A routine that ended before its first wait gives 0, so ChildAwaiter has nothing to wait for.
  return routines_[index].finished ? 0 : id;
}

void World::StopRoutine(RoutineId id) {
  RoutineEntry* e = FindRoutine(id);
  if (!e || e->finished) return;
  e->finished = true;
  // A routine that is running now is destroyed once it suspends (see ResumeEntry).
  if (!e->running) {
    e->handle.destroy();
    e->handle = {};
  }
}

void World::StopRoutines(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner && !r.finished) StopRoutine(r.id);
}

bool World::IsRoutineRunning(RoutineId id) const {
  for (const auto& r : routines_)
    if (r.id == id) return !r.finished;
  return false;
}

int World::RoutineCount() const {
  int n = 0;
  for (const auto& r : routines_)
    if (!r.finished) ++n;
  return n;
}

void World::ResumeRoutines() {
  // Held for the whole pass because the ready tests may be game code too.
  CallbackGuard guard(callback_depth_);
  // Routines started during the pass have just run to their first wait, so they are left for the
  // next one.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.finished || e.running) continue;
    // Only a dead owner stops its routine here; one that is merely inactive does not.
    if (!e.owner->IsAlive()) {
      StopRoutine(e.id);
      continue;
    }
    auto& ready = e.handle.promise().ready;
    bool go = true;
    if (ready) {
      try {
        go = ready();
      } catch (const std::exception& ex) {
        log::Error(std::string("A routine's wait failed: ") + ex.what());
        StopRoutine(e.id);
        continue;
      }
    }
    if (go) ResumeEntry(i);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& r) { return r.finished; }),
                  routines_.end());
}

}  // namespace engine
