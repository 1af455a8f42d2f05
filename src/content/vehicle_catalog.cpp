/*
 * Turns the catalogue's JSON text into checked VehicleSpec and RimSpec records. LoadVehicleCatalog
 * reads the file and hands its text to ParseVehicleCatalog, which passes each vehicle entry to
 * ReadVehicle and reads the rims itself. Both work through an EntryReader, which overwrites a
 * default only with a value of the right kind and gathers faults as it goes; the record joins the
 * catalogue only if no fault was gathered. Checks that compare fields come after the single
 * fields, since they need final values. The same word tables serve reading and the name functions
 * at the end.
 */
#include "content/vehicle_catalog.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace content {

namespace {

using nlohmann::json;

// The words accepted in the file, paired with their kinds. Choice lists them in its error message
// and BodyKindName looks them up backwards, so a kind without a row here can't be chosen in the
// file and is named "?".
const std::pair<const char*, BodyKind> kBodies[] = {
    {"hatchback", BodyKind::Hatchback},
    {"sedan", BodyKind::Sedan},
    {"suv", BodyKind::Suv},
    {"sports", BodyKind::Sports},
    {"bus", BodyKind::Bus},
    {"truck", BodyKind::Truck},
    {"van", BodyKind::Van},
    {"pickup", BodyKind::Pickup},
    {"classic", BodyKind::Classic},
    {"convertible", BodyKind::Convertible},
    {"estate", BodyKind::Estate},
    {"city", BodyKind::City},
};
const std::pair<const char*, Traction> kTractions[] = {
    {"fwd", Traction::Front}, {"rwd", Traction::Rear}, {"awd", Traction::All}};

// Reads the fields of one entry, collecting every fault rather than stopping at the first.
class EntryReader {
 public:
  // Keeps a reference to the entry, not a copy, so the parsed document must outlive the reader.
  // `where` becomes the prefix of every fault.
  EntryReader(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

  bool Ok() const { return faults_.empty(); }
  const std::vector<std::string>& Faults() const { return faults_; }

  void Fault(const std::string& field, const std::string& why) {
    faults_.push_back(where_ + ": '" + field + "' " + why);
  }

  // A number within [lo, hi]; absent keeps the default unless required.
  void Number(const char* field, float& out, float lo, float hi, bool required = false) {
    // Presence is tested before indexing throughout this class: operator[] on a const json object
    // must not be given a missing key.
    if (!entry_.contains(field)) {
      if (required) Fault(field, "is missing");
      return;
    }
    const json& v = entry_[field];
    if (!v.is_number()) return Fault(field, "must be a number (got " + v.dump() + ")");
    const double d = v.get<double>();
    // Written as a negated "inside" test, so that a NaN, which fails every comparison, would count
    // as a fault too. `out` is assigned only after this, so a refused value leaves the default in
    // place.
    if (!(d >= lo && d <= hi))
      return Fault(field,
                   "must be between " + Num(lo) + " and " + Num(hi) + " (got " + v.dump() + ")");
    out = static_cast<float>(d);
  }
  void Integer(const char* field, int& out, int lo, int hi, bool required = false) {
    if (!entry_.contains(field)) {
      if (required) Fault(field, "is missing");
      return;
    }
    const json& v = entry_[field];
    // A number with a fraction part is refused even when it is whole: 5 passes, 5.0 is stored as
    // floating point and does not.
    if (!v.is_number_integer())
      return Fault(field, "must be a whole number (got " + v.dump() + ")");
    // Compared as long long before narrowing. 4294967297 cast straight to int would typically
    // become 1 and slip through the range check.
    const long long i = v.get<long long>();
    if (i < lo || i > hi)
      return Fault(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                              " (got " + v.dump() + ")");
    out = static_cast<int>(i);
  }
  void Flag(const char* field, bool& out) {
    if (!entry_.contains(field)) return;
    if (!entry_[field].is_boolean()) return Fault(field, "must be true or false");
    out = entry_[field].get<bool>();
  }
  void Text(const char* field, std::string& out, bool required = false) {
    if (!entry_.contains(field)) {
      if (required) Fault(field, "is missing");
      return;
    }
    if (!entry_[field].is_string()) return Fault(field, "must be a text");
    out = entry_[field].get<std::string>();
  }
  // Turns a word from the file into an enum value by exact, case-sensitive match. N is deduced
  // from the table, so a row added there is picked up without a change here. An absent field keeps
  // the default, and an unknown word is answered with the full list of known ones.
  template <class E, std::size_t N>
  void Choice(const char* field, E& out, const std::pair<const char*, E> (&names)[N]) {
    std::string text;
    if (!entry_.contains(field)) return;
    Text(field, text);
    for (const auto& [name, value] : names)
      if (text == name) {
        out = value;
        return;
      }
    std::string known;
    for (const auto& [name, value] : names)
      known += (known.empty() ? "" : ", ") + std::string(name);
    Fault(field, "must be one of " + known + " (got \"" + text + "\")");
  }
  // A model-local point [x, y, z]; false when absent or refused.
  bool Point(const char* field, engine::Vec3& out) {
    const json* p = Array(field);
    if (!p) return false;
    if (p->size() != 3 || !(*p)[0].is_number() || !(*p)[1].is_number() || !(*p)[2].is_number()) {
      Fault(field, "must be three numbers: x, y, z (got " + p->dump() + ")");
      return false;
    }
    out = {(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>()};
    return true;
  }
  // Null means absent or not a list; only the second records a fault. The pointer leads into the
  // parsed document, and checking the elements is left to the caller.
  const json* Array(const char* field) {
    if (!entry_.contains(field)) return nullptr;
    if (!entry_[field].is_array()) {
      Fault(field, "must be a list");
      return nullptr;
    }
    return &entry_[field];
  }

 private:
  // Stream output keeps limits short in messages: 0.5 prints as "0.5", where std::to_string would
  // give "0.500000".
  static std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  const json& entry_;
  std::string where_;
  std::vector<std::string> faults_;
};

// Reads the first six characters as three two-digit hex bytes: "D0D4D8" gives 208, 212, 216. A
// leading '#' is refused because it is not a digit, anything after the sixth character is ignored,
// and `out` is untouched on failure.
bool ParseHexColour(const std::string& hex, engine::Color& out) {
  if (hex.size() < 6) return false;
  int bytes[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = hex[static_cast<std::size_t>(i * 2 + k)];
      v *= 16;
      if (c >= '0' && c <= '9')
        v += c - '0';
      else if (c >= 'a' && c <= 'f')
        v += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v += c - 'A' + 10;
      else
        return false;
    }
    bytes[i] = v;
  }
  out = engine::Color::FromBytes(static_cast<std::uint8_t>(bytes[0]),
                                 static_cast<std::uint8_t>(bytes[1]),
                                 static_cast<std::uint8_t>(bytes[2]));
  return true;
}

// An anchor read from the file must lie on the body (within `margin` of its box).
void CheckAnchor(EntryReader& r, const char* field, const engine::Vec3& p, const engine::Vec3& size,
                 float margin) {
  // The point is measured from the centre of the body, so each axis allows half the size plus the
  // margin. Mirrors need the wide margin their caller passes, since even the default one stands
  // 0.1 m outside the body's side.
  const bool inside = std::fabs(p.x) <= size.x * 0.5f + margin &&
                      std::fabs(p.y) <= size.y * 0.5f + margin &&
                      std::fabs(p.z) <= size.z * 0.5f + margin;
  if (!inside) r.Fault(field, "lies off the body");
}

// Reads one vehicle in three stages: single fields, anchors, then checks between fields. Either
// the whole vehicle is appended to the catalogue or only its faults are. `ids` is shared by all
// calls for one catalogue and holds the ids already accepted.
void ReadVehicle(const json& entry, const std::string& source, std::size_t index,
                 VehicleCatalog& catalog, std::set<int>& ids) {
  VehicleSpec v;
  std::string where = source + ": vehicle #" + std::to_string(index);
  // Messages name the vehicle by its id once there is a whole-number one; until then by its
  // position in the list, counted from 0.
  if (entry.is_object() && entry.contains("id") && entry["id"].is_number_integer())
    where = source + ": vehicle " + entry["id"].dump();
  if (!entry.is_object()) {
    catalog.errors.push_back(where + ": must be an object");
    return;
  }
  EntryReader r(entry, where);
  r.Integer("id", v.id, 0, 9999, true);
  r.Text("name", v.name, true);
  r.Choice("body", v.body, kBodies);
  r.Integer("xp_price", v.xp_price, -1, 100000000);
  r.Integer("coin_price", v.coin_price, 0, 100000000);
  r.Flag("new", v.new_badge);
  r.Flag("convertible", v.convertible_badge);
  r.Flag("coming_soon", v.coming_soon);
  if (const json* size = r.Array("size")) {
    if (size->size() != 3 || !(*size)[0].is_number() || !(*size)[1].is_number() ||
        !(*size)[2].is_number()) {
      r.Fault("size", "must be three numbers: width, height, length");
    } else {
      v.size = {(*size)[0].get<float>(), (*size)[1].get<float>(), (*size)[2].get<float>()};
      if (v.size.x < 0.5f || v.size.y < 0.5f || v.size.z < 1.0f || v.size.x > 5 || v.size.y > 6 ||
          v.size.z > 30)
        r.Fault("size", "is not the size of a road vehicle (got " + size->dump() + ")");
    }
  }
  r.Number("mass", v.mass, 200, 60000, true);
  r.Number("power_kw", v.power_kw, 5, 1500, true);
  r.Number("torque_nm", v.torque_nm, 10, 5000, true);
  r.Number("power_rpm", v.power_rpm, 500, 20000);
  r.Number("torque_rpm", v.torque_rpm, 300, 20000);
  r.Number("idle_rpm", v.idle_rpm, 200, 3000);
  r.Number("max_rpm", v.max_rpm, 1000, 20000);
  if (const json* gears = r.Array("gears")) {
    std::vector<float> g;
    // A non-number becomes NAN, which is neither below, equal to nor above 0, so the sign tests
    // below refuse it without a separate check.
    for (const json& x : *gears) g.push_back(x.is_number() ? x.get<float>() : NAN);
    // The size test comes first because && stops there, which keeps g[0] and g[1] from being read
    // in a list that is too short. The list -3.3, 0, 3.45 is the shortest form that passes:
    // reverse, neutral, one forward gear.
    bool ok = g.size() >= 3 && g[0] < 0 && g[1] == 0;
    for (std::size_t i = 2; i < g.size(); ++i) ok = ok && g[i] > 0;
    if (!ok)
      r.Fault("gears",
              "must be reverse (negative), neutral (0) and at least one forward ratio "
              "(positive) (got " +
                  gears->dump() + ")");
    else
      v.gears = g;
  }
  r.Number("final_drive", v.final_drive, 0.5f, 20);
  r.Number("shift_up_rpm", v.shift_up_rpm, 500, 20000);
  r.Number("shift_down_rpm", v.shift_down_rpm, 300, 20000);
  r.Number("shift_time", v.shift_time, 0, 3);
  r.Choice("traction", v.traction, kTractions);
  r.Number("wheel_radius", v.wheel_radius, 0.15f, 1.2f);
  r.Number("wheelbase", v.wheelbase, 1.0f, 12.0f);
  r.Number("track", v.track, 0.8f, 3.0f);
  r.Integer("rear_axles", v.rear_axles, 1, 3);
  r.Integer("rim", v.rim, 0, 999);
  r.Integer("paint", v.paint, 0, 99);
  if (const json* colours = r.Array("colours")) {
    for (const json& c : *colours) {
      engine::Color col;
      if (!c.is_string() || !ParseHexColour(c.get<std::string>(), col)) {
        r.Fault("colours", "holds " + c.dump() + ", which is not a hex colour like \"D0D4D8\"");
        // One bad colour already refuses the vehicle, so the rest of the list is not read.
        break;
      }
      v.colours.push_back(col);
    }
  }
  r.Flag("big_vehicle", v.big_vehicle);
  r.Flag("smokey", v.smokey);
  r.Flag("exhaust_flames", v.exhaust_flames);
  r.Flag("spoiler", v.spoiler);
  engine::Vec3 head, tail, mirror;
  const bool has_head = r.Point("head_lamp", head), has_tail = r.Point("tail_lamp", tail),
             has_mirror = r.Point("mirror", mirror);
  // Must follow the reading of "size", from which the defaults are computed, and precede the three
  // assignments below, because it overwrites all the anchors. That is why the file's points wait
  // in local variables.
  PlaceDefaultAnchors(v);
  if (has_head) v.head_lamp = head;
  if (has_tail) v.tail_lamp = tail;
  if (has_mirror) v.mirror = mirror;
  CheckAnchor(r, "head_lamp", v.head_lamp, v.size, 0.05f);
  CheckAnchor(r, "tail_lamp", v.tail_lamp, v.size, 0.05f);
  CheckAnchor(r, "mirror", v.mirror, v.size, 0.5f);
  // The figures must agree with each other, or the drivetrain would quietly replace them.
  if (r.Ok() && v.max_rpm <= v.idle_rpm + 500)
    r.Fault("max_rpm", "must be more than 500 above idle_rpm");
  // These checks run only while no fault is recorded. A refused field still holds its default, and
  // comparing that with the file's other figures would give misleading messages. It also means
  // that the first disagreement found hides later ones.
  if (r.Ok() && (v.torque_rpm <= v.idle_rpm || v.torque_rpm >= v.max_rpm))
    r.Fault("torque_rpm", "must be between idle_rpm and max_rpm");
  if (r.Ok() && (v.power_rpm <= v.torque_rpm || v.power_rpm > v.max_rpm))
    r.Fault("power_rpm", "must be above torque_rpm and at most max_rpm");
  if (r.Ok() && v.shift_up_rpm <= v.idle_rpm) r.Fault("shift_up_rpm", "must be above idle_rpm");
  // Half the wheelbase plus one wheel radius must fit on either side of the middle. The defaults
  // need 2.55 + 2 * 0.31 = 3.17 m of a 4 m body.
  if (r.Ok() && v.wheelbase + 2 * v.wheel_radius > v.size.z)
    r.Fault("wheelbase",
            "puts the wheels outside the body (length " + std::to_string(v.size.z) + " m)");
  if (r.Ok() && v.track > v.size.x) r.Fault("track", "is wider than the body");
  if (r.Ok() && v.shift_down_rpm >= v.shift_up_rpm)
    r.Fault("shift_down_rpm", "must be below shift_up_rpm");
  if (r.Ok() && (v.idle_rpm >= v.max_rpm || v.shift_up_rpm > v.max_rpm))
    r.Fault("max_rpm", "must be above idle_rpm and shift_up_rpm");
  // The id is claimed last, when everything else has passed. A refused vehicle therefore does not
  // block a later one with the same id; among good entries the first wins.
  if (r.Ok() && !ids.insert(v.id).second) r.Fault("id", "is used twice");
  if (!r.Ok()) {
    for (const std::string& f : r.Faults()) catalog.errors.push_back(f + "; vehicle refused");
    return;
  }
  catalog.vehicles.push_back(std::move(v));
}

}  // namespace

// Uses only v.size and replaces all three anchors. A body of 1.75 x 1.45 x 4.0 gets its head lamp
// at (0.625, -0.0725, -2), the tail lamp at the same x and y with z = 2, and the mirror at (0.975,
// 0.2175, -0.7), outside the side and ahead of the middle.
void PlaceDefaultAnchors(VehicleSpec& v) {
  const float half_w = v.size.x * 0.5f, half_len = v.size.z * 0.5f, lamp_y = -v.size.y * 0.05f;
  v.head_lamp = {half_w - 0.25f, lamp_y, -half_len};
  v.tail_lamp = {half_w - 0.25f, lamp_y, half_len};
  v.mirror = {half_w + 0.1f, v.size.y * 0.15f, -half_len * 0.35f};
}

// Rounds to the nearest whole figure: 100 kW gives 134.102, shown as 134.
int VehicleSpec::Horsepower() const { return static_cast<int>(std::lround(power_kw * 1.34102f)); }

const char* VehicleSpec::TractionText() const {
  switch (traction) {
    case Traction::Front:
      return "FWD";
    case Traction::All:
      return "AWD";
    case Traction::Rear:
      break;
  }
  return "RWD";
}

// Returns a pointer into `vehicles`, valid only while the catalogue lives and that vector is not
// changed; null for an unknown id.
const VehicleSpec* VehicleCatalog::Find(int id) const {
  for (const VehicleSpec& v : vehicles)
    if (v.id == id) return &v;
  return nullptr;
}

// Callers must expect null: reading a vehicle checks the range of its rim number, not that such a
// rim exists.
const RimSpec* VehicleCatalog::FindRim(int id) const {
  for (const RimSpec& r : rims)
    if (r.id == id) return &r;
  return nullptr;
}

VehicleCatalog ParseVehicleCatalog(const std::string& json_text, const std::string& source) {
  VehicleCatalog catalog;
  json doc;
  try {
    doc = json::parse(json_text);
  } catch (const json::parse_error& e) {
    catalog.errors.push_back(source + ": not valid JSON (" + e.what() + ")");
    return catalog;
  }
  if (!doc.is_object() || !doc.contains("vehicles") || !doc["vehicles"].is_array()) {
    catalog.errors.push_back(source + ": must be an object with a list \"vehicles\"");
    return catalog;
  }
  std::set<int> ids;
  for (std::size_t i = 0; i < doc["vehicles"].size(); ++i)
    ReadVehicle(doc["vehicles"][i], source, i, catalog, ids);
  // The rims are optional: without such a list the catalogue simply has none, and no error is
  // recorded.
  if (doc.contains("rims") && doc["rims"].is_array()) {
    std::set<int> rim_ids;
    for (const json& entry : doc["rims"]) {
      RimSpec rim;
      // Built before the object check below, which works because contains() returns false for
      // anything but an object, giving the label "?".
      EntryReader r(entry, source + ": rim " + (entry.contains("id") ? entry["id"].dump() : "?"));
      if (!entry.is_object()) {
        catalog.errors.push_back(source + ": a rim must be an object");
        continue;
      }
      r.Integer("id", rim.id, 0, 999, true);
      r.Text("name", rim.name);
      r.Integer("spokes", rim.spokes, 0, 40);
      r.Flag("caliper", rim.caliper);
      // As with vehicles, only a rim that is otherwise accepted claims its id. Rim ids are counted
      // apart from vehicle ids.
      if (r.Ok() && !rim_ids.insert(rim.id).second) r.Fault("id", "is used twice");
      if (!r.Ok()) {
        for (const std::string& f : r.Faults()) catalog.errors.push_back(f + "; rim refused");
        continue;
      }
      catalog.rims.push_back(rim);
    }
  }
  return catalog;
}

// The path doubles as the source name in the messages. An empty file reaches the parser as empty
// text and is reported as invalid JSON.
VehicleCatalog LoadVehicleCatalog(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    VehicleCatalog c;
    c.errors.push_back(path + ": cannot be read");
    return c;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseVehicleCatalog(text.str(), path);
}

// The reverse of the "body" field: gives the word the file uses, not a display text.
const char* BodyKindName(BodyKind kind) {
  for (const auto& [name, value] : kBodies)
    if (value == kind) return name;
  return "?";
}

const char* TractionName(Traction t) {
  for (const auto& [name, value] : kTractions)
    if (value == t) return name;
  return "?";
}

}  // namespace content
