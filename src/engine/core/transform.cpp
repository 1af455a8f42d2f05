/*
 * Keeps each node's pose relative to its parent and caches the world values. Setters turn a world
 * value into the parent's space, store only the local one and mark the cache stale; Refresh
 * rebuilds it from the parent. The parent link and the parent's child list change together, and
 * SetParent refuses a link that would close a loop.
 */
#include "platform/transform.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/world.h"

namespace engine {

namespace {
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
  // A zero scale cannot be undone, so that axis gives 0 instead of infinity or NaN.
  auto d = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Vec3 Transform::TransformPoint(const Vec3& local) const {
  // Scale, then rotation, then translation: with scale 2, no rotation and position (5,0,0), the
  // point (1,0,0) lands at (7,0,0).
  const Vec3 in_parent = local_position_ + local_rotation_ * local_scale_.Scaled(local);
  return parent_ ? parent_->TransformPoint(in_parent) : in_parent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Undoes TransformPoint in reverse, outermost ancestor first, then translation, rotation and
  // scale: (7,0,0) gives (1,0,0) again.
  const Vec3 in_parent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDivide(local_rotation_.Inverse() * (in_parent - local_position_), local_scale_);
}

void Transform::Refresh() const {
  if (!parent_) {
    world_position_ = local_position_;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  } else {
    // The parent comes first because its cached rotation and scale are read below.
    if (parent_->stale_) parent_->Refresh();
    // The point goes through the parents' local poses one by one, not through their world
    // values, so it comes out to the last bit as it always has.
    world_position_ = parent_->TransformPoint(local_position_);
    // Normalizing keeps rounding errors from growing down a deep chain.
    world_rotation_ = (parent_->world_rotation_ * local_rotation_).Normalized();
    // Multiplied axis by axis, without regard to rotations in between: (2,1,1) and (3,1,1) give
    // (6,1,1).
    world_scale_ = parent_->world_scale_.Scaled(local_scale_);
  }
  stale_ = false;
}

void Transform::MarkSubtreeStale() {
  stale_ = true;
  for (Transform* child : children_) child->MarkStale();
}

void Transform::SetPosition(const Vec3& p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkStale();
}

void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  local_rotation_ = (parent_ ? parent_->Rotation().Inverse() * q : q).Normalized();
  MarkStale();
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - Position();
  // A target closer than about 1e-6 gives no usable direction, and the rotation stays as it is.
  if (dir.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(dir, up));
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

const Transform& Transform::Root() const { return const_cast<Transform*>(this)->Root(); }

// A transform counts as a child of itself, which is how SetParent also refuses a node as its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  MarkStale();
}

bool Transform::SetParent(Transform* parent, bool keep_world) {
  if (parent == parent_) return true;
  if (parent && parent->IsChildOf(*this)) return false;
  // Read before detaching, while the old parent still counts.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    MarkStale();
    Scene* target = parent->game_object().GetScene();
    if (target && target != owner_->GetScene()) owner_->world().MoveToScene(*owner_, *target);
  }
  // Position and rotation are restored but scale is not, so the world scale follows the new
  // parent. Otherwise the local pose stays and is read under the new parent.
  if (keep_world) {
    SetPosition(position);
    SetRotation(rotation);
  }
  return true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Taken out first, so the index is the final place: in a, b, c, moving a to 1 gives b, a, c, and
  // 99 puts it last.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  // Without a slash, the head is the whole path.
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (!child->owner_->IsAlive() || child->owner_->Name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // If the rest of the path is not found here, the search goes on to the next sibling of the
    // same name.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
