// What our physics layer costs per step: one step (Step and DeliverEvents) of N dynamic
// boxes resting on a city-sized static triangle mesh, against the same bodies stepped in a
// bare Bullet world with the same Bullet settings. The city: a 2 km x 2 km grid of road
// quads (20 m cells) and 2,500 buildings as boxes in the same mesh, about 45,000 triangles.
// The boxes are car-sized, kept awake and warmed up to rest on the road before timing, so
// every timed step solves their contacts.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_ratio.h"
#include "engine/physics/bullet_physics.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kCitySize = 2000.0f;
constexpr int kCells = 100;
constexpr int kBuildings = 2500;
constexpr int kWarmUpSteps = 100;
const engine::Vec3 kCarSize{1.8f, 1.4f, 4.2f};
constexpr float kCarMass = 1200.0f;

struct CityMesh {
  std::vector<engine::Vec3> vertices;
  std::vector<int> indices;
};

// A fixed pseudo-random sequence, so both worlds get the same city.
std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

const CityMesh& City() {
  static const CityMesh city = [] {
    CityMesh m;
    const float cell = kCitySize / kCells;
    const float origin = -kCitySize / 2;
    for (int z = 0; z <= kCells; ++z)
      for (int x = 0; x <= kCells; ++x)
        m.vertices.push_back({origin + x * cell, 0, origin + z * cell});
    for (int z = 0; z < kCells; ++z)
      for (int x = 0; x < kCells; ++x) {
        const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
      }
    std::uint32_t seed = 12345;
    for (int i = 0; i < kBuildings; ++i) {
      // Buildings keep out of the middle 200 m square, where the cars stand.
      float cx, cz;
      do {
        cx = origin + static_cast<float>(Next(seed) % 19000) / 10.0f + 50;
        cz = origin + static_cast<float>(Next(seed) % 19000) / 10.0f + 50;
      } while (cx > -120 && cx < 120 && cz > -120 && cz < 120);
      const float hx = 5 + static_cast<float>(Next(seed) % 100) / 10.0f;
      const float hz = 5 + static_cast<float>(Next(seed) % 100) / 10.0f;
      const float h = 8 + static_cast<float>(Next(seed) % 400) / 10.0f;
      const int base = static_cast<int>(m.vertices.size());
      for (int k = 0; k < 8; ++k)
        m.vertices.push_back(
            {cx + ((k & 1) ? hx : -hx), (k & 4) ? h : 0.0f, cz + ((k & 2) ? hz : -hz)});
      // Four walls and a roof (no floor): ten triangles.
      const int faces[5][4] = {
          {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}, {4, 5, 7, 6}};
      for (const auto& f : faces)
        m.indices.insert(m.indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0],
                                           base + f[2], base + f[3]});
    }
    return m;
  }();
  return city;
}

// Where the i-th car stands: a 15 x 15 grid of 8 m spacing round the middle, just above
// the road.
engine::Vec3 CarPosition(int i) {
  return {static_cast<float>(i % 15) * 8.0f - 56.0f, kCarSize.y / 2 + 0.01f,
          static_cast<float>(i / 15) * 8.0f - 56.0f};
}

void BM_OurStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  world.clock().SetFixedDeltaTime(kStep);
  engine::BulletPhysics& physics = engine::InstallPhysics(world);
  engine::GameObject& city = world.CreateObject("city");
  auto* mesh = city.AddComponent<engine::MeshCollider>();
  mesh->vertices = City().vertices;
  mesh->indices = City().indices;
  for (int i = 0; i < n; ++i) {
    engine::GameObject& car = world.CreateObject("car");
    car.transform().SetPosition(CarPosition(i));
    auto* body = car.AddComponent<engine::RigidBody>();
    body->mass = kCarMass;
    body->never_sleep = true;
    car.AddComponent<engine::BoxCollider>()->size = kCarSize;
  }
  for (int i = 0; i < kWarmUpSteps; ++i) {
    physics.Step(world, kStep);
    physics.DeliverEvents(world);
  }
  for (auto _ : state) {
    physics.Step(world, kStep);
    physics.DeliverEvents(world);
  }
  state.counters["bodies"] = n;
}

// The same bodies in Bullet alone, set up as our layer sets Bullet up (contact perturbation
// for convex pairs, static objects left out of the per-step bounds update, the same damping
// and friction), stepped once per iteration.
class BareWorld {
 public:
  explicit BareWorld(int n) {
    config_.setConvexConvexMultipointIterations(3, 3);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(&config_);
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), &broadphase_, &solver_,
                                                       &config_);
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->setForceUpdateAllAabbs(false);

    const CityMesh& city = City();
    for (const auto& v : city.vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    indices_ = city.indices;
    array_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(city.vertices.size()), vertices_.data(),
        3 * static_cast<int>(sizeof(btScalar)));
    mesh_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
    ground_ = std::make_unique<btCollisionObject>();
    ground_->setCollisionShape(mesh_.get());
    ground_->setFriction(0.6f);
    world_->addCollisionObject(ground_.get());
    ground_->forceActivationState(ISLAND_SLEEPING);

    box_ = std::make_unique<btBoxShape>(btVector3(kCarSize.x / 2, kCarSize.y / 2, kCarSize.z / 2));
    btVector3 inertia;
    box_->calculateLocalInertia(kCarMass, inertia);
    for (int i = 0; i < n; ++i) {
      const engine::Vec3 p = CarPosition(i);
      btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, box_.get(), inertia);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      info.m_friction = 0.6f;
      info.m_angularDamping = 1 - std::exp(-0.05f);
      auto body = std::make_unique<btRigidBody>(info);
      body->forceActivationState(DISABLE_DEACTIVATION);
      world_->addRigidBody(body.get());
      bodies_.push_back(std::move(body));
    }
  }
  ~BareWorld() {
    for (auto& body : bodies_) world_->removeRigidBody(body.get());
    world_->removeCollisionObject(ground_.get());
  }
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  void Step() { world_->stepSimulation(kStep, 0, kStep); }

 private:
  btDefaultCollisionConfiguration config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<btScalar> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> array_;
  std::unique_ptr<btBvhTriangleMeshShape> mesh_;
  std::unique_ptr<btCollisionObject> ground_;
  std::unique_ptr<btBoxShape> box_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void BM_BareBulletStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BareWorld bare(n);
  for (int i = 0; i < kWarmUpSteps; ++i) bare.Step();
  for (auto _ : state) bare.Step();
  state.counters["bodies"] = n;
}

BENCHMARK(BM_OurStep)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::log::SetConsoleLevel(engine::LogLevel::Error);
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"overhead ratio (ours / bare bullet) N=0", "BM_OurStep/0", "BM_BareBulletStep/0"},
       {"overhead ratio (ours / bare bullet) N=50", "BM_OurStep/50", "BM_BareBulletStep/50"},
       {"overhead ratio (ours / bare bullet) N=200", "BM_OurStep/200", "BM_BareBulletStep/200"}});
}
