// The game's sounds, synthesised when the audio starts: there are no sound files. Every
// clip name the scenes give their sources (indicator tick, horn, parking beeps, pop-up
// chimes, coin, engine, rain, train bell, ...) has a recipe here; the clip's length and
// looping match what the scenes expect of that name. A name with no recipe gets a soft
// default blip and one warning naming it, so a typo in content is heard and reported
// rather than silent.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct Clip {
  std::string name;
  int rate = 48000;            // samples per second
  std::vector<float> samples;  // mono, -1 .. 1
  bool loop = false;           // made to repeat without a click
  // A steady sound (a motor's hum) that repeats for as long as its source plays, even a
  // source that does not loop.
  bool steady = false;
  float Seconds() const {
    return rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(rate) : 0;
  }
};
using ClipRef = std::shared_ptr<const Clip>;

// What a recipe makes: the clip's name, length in seconds and looping.
struct ClipRecipeInfo {
  std::string_view name;
  float seconds;
  bool loop;
};
// Every clip name that has a recipe.
const std::vector<ClipRecipeInfo>& ClipRecipes();

// The clip made by the recipe of `name`; null when there is none.
ClipRef SynthesiseClip(std::string_view name);
// The soft blip heard for a name with no recipe.
ClipRef DefaultClip();

// All recipes made once, at construction; lookups on the main thread only. The clips
// themselves never change, so the mixer's thread may read any clip handed to it.
class ClipLibrary {
 public:
  ClipLibrary();

  // The clip of that name; an unknown name gets the default and, the first time, a
  // warning naming it.
  ClipRef Get(std::string_view name);
  bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // Unknown names met so far.
  const std::set<std::string, std::less<>>& Unknown() const { return unknown_; }

 private:
  std::map<std::string, ClipRef, std::less<>> clips_;
  std::set<std::string, std::less<>> unknown_;
  ClipRef default_;
};

}  // namespace desktop
