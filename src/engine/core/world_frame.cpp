// The frame loop: the order is written once, in world.h, and followed here.
#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/callback_guard.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

namespace {
// Because c is a reference to a polymorphic type, typeid names the actual component class, in
// whatever spelling the compiler uses.
void Report(const Component& c, const char* what) {
  log::Error(std::string("Exception in ") + typeid(c).name() + " of '" + c.game_object().Name() +
             "': " + what);
}
}  // namespace

void World::Tick(float real_delta) {
  if (in_frame_) {
    log::Error("World::Tick called from inside a frame; ignored");
    return;
  }
  in_frame_ = true;
  if (!(real_delta >= 0)) real_delta = 0;  // also catches NaN

  clock_.frame_count_++;
  clock_.unscaled_delta_ = real_delta;
  clock_.real_time_ += real_delta;
  // The cap applies before the scale: a real delta of 0.5 with a maximum of 0.1 and a scale of 2
  // gives 0.2. The unscaled delta and real time keep the full 0.5.
  clock_.delta_ = std::min(real_delta, clock_.maximum_delta_) * clock_.time_scale_;
  clock_.time_ += clock_.delta_;
  Stage("clock");

  input_state_.BeginFrame();
  if (input_) input_->Poll(*this);
  Stage("input");

  // Components made since the last frame start before their first fixed step. The second call
  // below does the same for those made during the fixed steps, ahead of OnUpdate.
  RunStarts();
  Stage("start");

  FixedSteps();

  RunStarts();
  RunPass(&Component::OnUpdate, Component::kNoUpdate);
  Stage("update");

  AdvanceLoads();
  Stage("loads");

  ResumeRoutines();
  Stage("routines");

  RunPass(&Component::OnLateUpdate, Component::kNoLateUpdate);
  Stage("late");

  EndOfFrame();
  Stage("destroy");

  // Cleared before presenting, so a presenter may load a scene at once or flush destroyed objects.
  in_frame_ = false;
  // The list is copied because a presenter may add or remove presenters while it runs.
  for (FramePresenter* p : std::vector<FramePresenter*>(presenters_)) p->Present(*this);
  Stage("present");
}

void World::RunStarts() {
  // Components still waiting (inactive ones) are looked at again only once something
  // that can let them start has happened.
  if (to_start_.empty() || !starts_may_change_) return;
  // Cleared before the callbacks, so a change made by one of them sets it again and brings another
  // look.
  starts_may_change_ = false;
  CallbackGuard guard(callback_depth_);
  // Starting may create more components; they wait in the list for the next pass.
  std::vector<Ref<Component>> pending;
  pending.swap(to_start_);
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (c->IsDestroyRequested()) continue;
    if (!c->created_ || !c->IsActiveAndEnabled()) {
      // Not ready yet, so it goes back on the list and waits until starts_may_change_ is set
      // again.
      to_start_.push_back(ref);
      continue;
    }
    // Set before OnStart, so a component whose start throws is not started again every frame.
    c->started_ = true;
    try {
      c->OnStart();
    } catch (const std::exception& e) {
      Report(*c, e.what());
    }
  }
}

void World::RunPass(void (Component::*callback)(), unsigned char unused_bit) {
  CallbackGuard guard(callback_depth_);
  // The bit picks the list: 0 for fixed update, 1 for update, 2 for late update.
  std::vector<Component*>& list =
      pass_components_[unused_bit == Component::kNoFixedUpdate ? 0
                       : unused_bit == Component::kNoUpdate    ? 1
                                                               : 2];
  // Components added meanwhile wait for the next pass.
  const std::size_t count = list.size();
  bool found_unused = false;
  for (std::size_t i = 0; i < count; ++i) {
    // Components destroyed earlier in this pass are still in the list. Their memory is valid
    // because Compact waits, so the checks below can read them.
    Component* c = list[i];
    if ((c->unused_passes_ & unused_bit) || !c->IsAlive() || c->IsDestroyRequested() ||
        !c->started_ || !c->IsActiveAndEnabled())
      continue;
    try {
      (c->*callback)();
    } catch (const std::exception& e) {
      Report(*c, e.what());
    }
    // The bit can be set during the callback itself. Removal waits until after the loop, so the
    // indexes stay right.
    found_unused = found_unused || (c->unused_passes_ & unused_bit);
  }
  if (found_unused)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [unused_bit](Component* c) { return c->unused_passes_ & unused_bit; }),
               list.end());
}

void World::FixedSteps() {
  const double step = clock_.fixed_delta_;
  // Time left over carries to the next frame: with a step of 0.02 and a delta of 0.05, two steps
  // run and 0.01 remains.
  clock_.fixed_accumulator_ += clock_.delta_;
  int steps = 0;
  // A little slack so a frame time equal to the step always runs exactly one step.
  while (clock_.fixed_accumulator_ >= step * (1.0 - 1e-6) && steps < clock_.max_fixed_steps_) {
    clock_.fixed_accumulator_ -= step;
    clock_.fixed_time_ += step;
    clock_.in_fixed_step_ = true;
    RunPass(&Component::OnFixedUpdate, Component::kNoFixedUpdate);
    Stage("fixed");
    if (physics_) {
      // Physics steps after OnFixedUpdate, so forces applied there count in the same step.
      physics_->Step(*this, clock_.fixed_delta_);
      Stage("physics");
      CallbackGuard guard(callback_depth_);
      physics_->DeliverEvents(*this);
      Stage("physics-events");
    }
    clock_.in_fixed_step_ = false;
    ++steps;
  }
  // The slack can let a step take slightly more than was there; this removes the tiny negative
  // rest.
  if (clock_.fixed_accumulator_ < 0) clock_.fixed_accumulator_ = 0;
  // Steps beyond the cap are dropped, not owed to later frames.
  if (steps == clock_.max_fixed_steps_ && clock_.fixed_accumulator_ > step)
    clock_.fixed_accumulator_ = 0;
}

void World::AdvanceLoads() {
  // Operations run one after another in the order asked; one held back holds the rest.
  while (!async_ops_.empty()) {
    // A copy of the shared pointer keeps the operation alive through the erase, and through
    // callbacks that add to async_ops_.
    auto op = async_ops_.front();
    if (op->unload) {
      Scene* scene = GetScene(op->scene_name);
      if (scene) {
        UnloadNow(*scene);
      } else {
        op->failed = true;
        op->error = "no loaded scene named '" + op->scene_name + "'";
      }
      op->progress = 1;
      op->done = true;
      async_ops_.erase(async_ops_.begin());
      // An unload finishes at once and the next operation gets its turn in the same frame, whereas
      // a load ends the work for this frame.
      continue;
    }
    // With async_load_frames_ at 3, progress goes 0.3, 0.6, 0.9 and the scene is built on the
    // fourth call. At 0 this block is skipped, so nothing divides by zero.
    if (op->frames_waited < async_load_frames_) {
      op->frames_waited++;
      op->progress = 0.9f * static_cast<float>(op->frames_waited) /
                     static_cast<float>(async_load_frames_);
      return;
    }
    // Until activation is allowed, the operation stays at the head of the queue and is looked at
    // again each frame.
    if (!op->allow_activation) return;
    ApplyLoad(op->scene_name, op->mode);
    op->progress = 1;
    op->done = true;
    async_ops_.erase(async_ops_.begin());
    return;
  }
}

void World::EndOfFrame() {
  for (std::size_t i = 0; i < delayed_destroys_.size();) {
    // This compares with scaled time, so a delay takes longer in real time when the game is slowed
    // and does not run out while the scale is 0.
    if (delayed_destroys_[i].at <= clock_.time_) {
      if (GameObject* o = delayed_destroys_[i].object.get()) Destroy(*o);
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Destroy callbacks may ask for more destruction; keep going until nothing is left.
  for (int round = 0; round < 64 && (!destroy_queue_.empty() || !destroy_component_queue_.empty());
       ++round) {
    // The queues are moved out first because the callbacks below may add to them. After 64 rounds,
    // anything still queued waits for the next frame, so an endless chain can't hang this one.
    auto components = std::move(destroy_component_queue_);
    destroy_component_queue_.clear();
    for (auto& c : components)
      if (c) DestroyComponentNow(*c);
    auto objects = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& o : objects)
      if (o) DestroyObjectNow(*o);
  }
  auto loads = std::move(pending_loads_);
  pending_loads_.clear();
  // Loads run after the destruction and before Compact, so the scenes they unload are freed in the
  // same frame. A load requested by one of these builders goes into the emptied list and waits for
  // the next frame.
  for (const PendingLoad& l : loads) ApplyLoad(l.name, l.mode);
  Compact();
}

void World::AddPresenter(FramePresenter* presenter) { presenters_.push_back(presenter); }

void World::RemovePresenter(FramePresenter* presenter) {
  presenters_.erase(std::remove(presenters_.begin(), presenters_.end(), presenter),
                    presenters_.end());
}

void World::SetApplicationPaused(bool paused) {
  CallbackGuard guard(callback_depth_);
  // Iterates over a copy because handlers may add components. The guard keeps FlushDestroyed from
  // freeing any that die on the way.
  for (Component* c : std::vector<Component*>(components_))
    if (c->IsAlive() && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::Quit() {
  quit_requested_ = true;
  CallbackGuard guard(callback_depth_);
  for (Component* c : std::vector<Component*>(components_))
    if (c->IsAlive() && c->IsActiveAndEnabled()) c->OnApplicationQuit();
}

}  // namespace engine
