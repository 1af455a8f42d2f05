// Position, rotation and scale of a scene object, relative to its parent, with ordered
// children. World values are derived from the parent chain and kept until the object or an
// ancestor changes: a change marks the object and its subtree stale, the next read works
// them out again exactly as the walk would.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return *owner_; }

  const Vec3& LocalPosition() const { return local_position_; }
  const Quat& LocalRotation() const { return local_rotation_; }
  const Vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const Vec3& p) {
    local_position_ = p;
    MarkStale();
  }
  void SetLocalRotation(const Quat& q) {
    local_rotation_ = q.Normalized();
    MarkStale();
  }
  void SetLocalScale(const Vec3& s) {
    local_scale_ = s;
    MarkStale();
  }
  Vec3 LocalEulerAngles() const { return local_rotation_.ToEuler(); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

  Vec3 Position() const {
    if (stale_) Refresh();
    return world_position_;
  }
  Quat Rotation() const {
    if (stale_) Refresh();
    return world_rotation_;
  }
  Vec3 LossyScale() const {
    if (stale_) Refresh();
    return world_scale_;
  }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
  }
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const {
    return Rotation().Inverse() * world;
  }
  void Translate(const Vec3& world_delta) { SetPosition(Position() + world_delta); }
  // Rotates by Euler angles in the object's own frame.
  void Rotate(const Vec3& euler) { SetLocalRotation(local_rotation_ * Quat::Euler(euler)); }
  void LookAt(const Vec3& target, const Vec3& up = Vec3::Up());

  Transform* Parent() const { return parent_; }
  Transform& Root();
  const Transform& Root() const;
  // Reparents; with `keep_world` the world position and rotation stay as they are.
  // A parent inside this object's own subtree is refused (returns false).
  bool SetParent(Transform* parent, bool keep_world = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;

 private:
  friend class World;
  void DetachFromParent();
  // A stale object's subtree is stale too, so marking stops at the first one already so.
  void MarkStale() {
    if (!stale_) MarkSubtreeStale();
  }
  void MarkSubtreeStale();
  // Works out the world values, the ancestors' first (a fresh object has fresh ancestors).
  void Refresh() const;

  GameObject* owner_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_ = Vec3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Vec3 world_position_;
  mutable Quat world_rotation_;
  mutable Vec3 world_scale_ = Vec3::One();
  mutable bool stale_ = true;
};

}  // namespace engine
