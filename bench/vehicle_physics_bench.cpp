// One physics step of the player's car and 0, 50 or 200 more raycast vehicles on a
// city-sized static triangle mesh: through our engine (World, components, the car
// controllers with drivetrain and tyres) against the same bodies and btRaycastVehicles in
// a bare Bullet world. Prints our overhead per vehicle count as a ratio.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "engine/physics/bullet_physics.h"
#include "engine/vehicle/drive_test.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kCells = 100;      // the city mesh is kCells × kCells squares
constexpr float kCellSize = 20;  // of 20 m: a 2 km square
constexpr float kSpacing = 40;   // between the cars' starting places

// Height of gentle hills, at most 0.4 m up or down. The mesh corners and the cars' starting
// heights both come from here, so they agree.
float Ground(float x, float z) { return 0.4f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

// Appends the grid as flat x, y, z triples and triangle indices, without clearing either vector.
// 100 cells need 101 corners a side, which gives 10,201 vertices and 20,000 triangles, spanning
// -1000 to 1000 m on both axes.
void CityMesh(std::vector<float>& xyz, std::vector<int>& indices) {
  const float origin = -kCells * kCellSize / 2;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      const float x = origin + i * kCellSize, z = origin + j * kCellSize;
      xyz.insert(xyz.end(), {x, Ground(x, z), z});
    }
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      // Corners are stored row by row, so i = 2, j = 1 gives a = 1 * 101 + 2 = 103, b = 104, c =
      // 204 and d = 205. The orders a, c, b and b, c, d make both normals point up.
      const int a = j * (kCells + 1) + i, b = a + 1, c = a + kCells + 1, d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
}

// Rows of 16 places: index 0 is at x = -320, z = -280 and index 200 at x = 0, z = 200, well inside
// the mesh. Places fall on multiples of 40 m and corners on multiples of 20 m, so a car starts
// above a corner, where Ground is the mesh's own height.
engine::Vec3 Place(int index) {
  const int per_row = 16;
  const float x = (index % per_row - per_row / 2) * kSpacing;
  const float z = (index / per_row - 7) * kSpacing;
  return {x, Ground(x, z) + 0.7f, z};
}

class BenchCar : public engine::CarController {
 public:
  void GetInput(float& throttle, float& brake, float& steer, float& handbrake, float& clutch,
                bool& start, int& gear) override {
    throttle = 0.25f;  // round and round in circles
    brake = 0;
    steer = 0.6f;
    handbrake = clutch = 0;
    start = false;
    // Asks for gear 2 on the first call only. Later calls hand back the current gear, so they
    // request no change.
    gear = first_frame_ ? 2 : drivetrain.Gear();
    first_frame_ = false;
  }

 private:
  bool first_frame_ = true;
};

// The engine's side of the comparison: the constructor builds the city and the cars, leaving only
// Tick for the timed loop.
struct OurCity {
  explicit OurCity(int others) {
    engine::log::SetConsoleLevel(engine::LogLevel::Error);
    world.clock().SetFixedDeltaTime(kStep);
    engine::InstallPhysics(world);
    std::vector<float> xyz;
    std::vector<int> indices;
    CityMesh(xyz, indices);
    auto& city = world.CreateObject("city");
    auto* mesh = city.AddComponent<engine::MeshCollider>();
    for (std::size_t i = 0; i < xyz.size(); i += 3)
      mesh->vertices.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
    mesh->indices = indices;
    // Comes after both arrays are filled, since the collider is to be built from them.
    mesh->Rebuild();
    // Runs to others inclusive: index 0 is the player, so Arg(50) builds 51 cars.
    for (int i = 0; i <= others; ++i) {
      engine::TestCarFigures f;
      f.name = i == 0 ? "player" : "car" + std::to_string(i);
      engine::BuildTestCar<BenchCar>(world, f, Place(i));
    }
    world.RunFrames(50, kStep);  // settled and rolling
  }
  engine::World world;
};

// The plain Bullet side, with the same mesh, starting places and 50 settling steps as OurCity.
struct BareCity {
  explicit BareCity(int others) {
    std::vector<float> xyz;
    CityMesh(xyz, indices);
    vertices = xyz;
    // Bullet keeps these pointers and does not copy the arrays, so indices and vertices are
    // members and must not be resized from here on.
    arrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(vertices.size() / 3), vertices.data(),
        3 * static_cast<int>(sizeof(float)));
    mesh = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
    dynamics =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    dynamics->setGravity({0, -9.81f, 0});
    // A static rigid body: Bullet's default vehicle raycaster sees nothing else.
    ground = std::make_unique<btRigidBody>(0, nullptr, mesh.get());
    dynamics->addRigidBody(ground.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(dynamics.get());
    chassis_shape = std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.1f));
    for (int i = 0; i <= others; ++i) AddCar(Place(i));
    for (int i = 0; i < 50; ++i) Step();
  }
  // Takes the vehicles, cars and ground out of the world while it still exists. The members
  // declared after dynamics are destroyed before it, and it would otherwise be left holding
  // dangling pointers.
  ~BareCity() {
    for (auto& v : vehicles) dynamics->removeAction(v.get());
    for (auto& b : bodies) dynamics->removeRigidBody(b.get());
    dynamics->removeRigidBody(ground.get());
  }
  void AddCar(const engine::Vec3& p) {
    const float mass = 1200;
    btVector3 inertia;
    chassis_shape->calculateLocalInertia(mass, inertia);
    btTransform start;
    start.setIdentity();
    start.setOrigin({p.x, p.y, p.z});
    auto body = std::make_unique<btRigidBody>(mass, nullptr, chassis_shape.get(), inertia);
    body->setWorldTransform(start);
    // A body that fell asleep would drop out of the step and make it look cheaper.
    body->setActivationState(DISABLE_DEACTIVATION);
    dynamics->addRigidBody(body.get());
    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    for (int w = 0; w < 4; ++w) {
      // Wheels 0 and 1 sit at z = -1.3 and are flagged as front wheels; Step drives and steers
      // these two.
      const float x = w % 2 ? 0.775f : -0.775f, z = w < 2 ? -1.3f : 1.3f;
      // addWheel fills the wheel from tuning, so the figures below are set afterwards. The
      // reference is good only until the next addWheel, which may move the array.
      btWheelInfo& info =
          vehicle->addWheel({x, -0.05f, z}, {0, -1, 0}, {1, 0, 0}, 0.2f, 0.32f, tuning, w < 2);
      // Bullet scales this by the chassis mass, so at rest each wheel's spring gives by about 9.81
      // / (4 * 30) = 0.08 m, within the 20 cm of travel.
      info.m_suspensionStiffness = 30;
      info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = 4;
      info.m_maxSuspensionTravelCm = 20;
      info.m_maxSuspensionForce = 4 * mass * 9.81f;
      info.m_frictionSlip = 1.0f;  // as our tyres' grip; Bullet's default 10.5 rolls cars over
      info.m_rollInfluence = 0.2f;
    }
    // Registered as an action, the vehicle is updated inside stepSimulation. Moving the pointers
    // into the vectors below leaves the objects where they are.
    dynamics->addAction(vehicle.get());
    bodies.push_back(std::move(body));
    vehicles.push_back(std::move(vehicle));
  }
  void Step() {
    for (auto& v : vehicles) {
      v->applyEngineForce(300, 0);
      v->applyEngineForce(300, 1);
      v->setSteeringValue(-0.2f, 0);
      v->setSteeringValue(-0.2f, 1);
    }
    // With 0 substeps Bullet takes exactly one step of the given length and does no catching up or
    // interpolation.
    dynamics->stepSimulation(kStep, 0, kStep);
  }

  std::vector<int> indices;
  std::vector<float> vertices;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> mesh;
  btDefaultCollisionConfiguration config;
  // Takes the address of config, which therefore has to be declared above it.
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btRigidBody> ground;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btBoxShape> chassis_shape;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
};

void BM_OurVehicleStep(benchmark::State& state) {
  OurCity city(static_cast<int>(state.range(0)));
  // Frame length and fixed step are both 0.02 s, to match the single step that BareCity::Step
  // takes.
  for (auto _ : state) city.world.Tick(kStep);
  state.counters["vehicles"] = static_cast<double>(state.range(0) + 1);
}

void BM_BareBulletVehicleStep(benchmark::State& state) {
  BareCity city(static_cast<int>(state.range(0)));
  for (auto _ : state) city.Step();
  state.counters["vehicles"] = static_cast<double>(state.range(0) + 1);
}

BENCHMARK(BM_OurVehicleStep)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletVehicleStep)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  // These counts must match the Arg values above, because they complete the registered names, such
  // as BM_OurVehicleStep/50.
  for (const char* n : {"0", "50", "200"})
    ratios.push_back({std::string("vehicle step, player + ") + n + " (ours / bare bullet)",
                      std::string("BM_OurVehicleStep/") + n,
                      std::string("BM_BareBulletVehicleStep/") + n});
  return bench::RunAndPrintRatios(argc, argv, ratios);
}
