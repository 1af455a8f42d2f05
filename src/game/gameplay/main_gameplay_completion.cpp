// How a drive ends: the finish delay, the result written to the profile (points, totals,
// player level, unlocking, medals, money), the result screen and its buttons.
#include <cstdlib>

#include "game/gameplay/main_gameplay.h"
#include "game/profile/level.h"
#include "game/profile/levels_info.h"
#include "game/services/ads_wrapper.h"
#include "game/vehicle/vehicle.h"
#include "game/vehicle/vehicle_controller.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// A null object is skipped, so callers can pass widgets that a scene leaves unset.
void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

void SetText(engine::Label* l, const std::string& text) {
  if (l) l->text = text;
}

}  // namespace

// Only stamps the time and raises a flag; UpdateCompletion turns that into a result on a later
// call. Entering again before the result restarts the delay, while a finish after JobComplete is
// ignored.
void MainGameplay::EnteredFinish() {
  if (jobcomplete) return;
  last_update_finish = Now();
  enteredfinish = true;
  if (Level::GetChallengeType() > 0) CloseAllChallengeContainers();
}

// The time passed in must come from the same clock as Now(), since both stamps it is compared with
// were taken there.
void MainGameplay::UpdateCompletion(float now) {
  // The full-screen ad waits 1 s after its last request; a player on a gamepad is not
  // shown one.
  if (show_fullad && now - last_update_showfullad > 1.0f) {
    // Cleared before the gamepad test, so with a gamepad the request is dropped, not kept for
    // later.
    show_fullad = false;
    if (!controller_connected) {
      Tandrel::GlobalAdsWrapper::Instance().ShowInterstitial();
      ++full_ads_shown;
    }
  }
  // A lesson is won 1.5 s after the finish was entered; a challenge is judged by its goal
  // on the first frame after it.
  const int challenge = Level::GetChallengeType();
  const bool has_goal = challenge >= 1 && challenge <= LevelsInfo::k_challenge_count;
  if (enteredfinish && has_goal) {
    enteredfinish = false;
    // Stops UpdateChallenges, which would otherwise show the display that EnteredFinish has just
    // closed.
    challenge_judged = true;
    JobComplete(ChallengeWon());
  } else if (enteredfinish && now - last_update_finish > 1.5f && !has_goal) {
    enteredfinish = false;
    JobComplete(true);
  }
}

// Reached from UpdateCompletion at the finish and from UpdateChallenges on every frame in which a
// challenge is failing. The first call settles the result; later ones renew the ad request and
// return, so a fail cannot overwrite a win or the profile be credited twice.
void MainGameplay::JobComplete(bool win) {
  show_fullad = true;
  last_update_showfullad = Now();
  if (jobcomplete) return;
  jobcomplete = true;
  drive_won = win;

  const int lesson = Level::route;
  const int challenge = Level::GetChallengeType();
  SetText(jobdone_current_level, std::to_string(lesson + 1));
  Show(container_win, false);
  Show(container_fail, false);
  Show(container_fail_for_challenges, false);

  if (win) {
    Show(container_win, true);
    rewarded_video_available = Tandrel::GlobalAdsWrapper::Instance().IsRewardVideoAvailable();
    Show(btn_watch_rewarded, rewarded_video_available);
    // The bonus goes in first because the label, the stored total, the medal and DoubleXP all use
    // the raised figure.
    xp_points += 1500;
    SetText(jobdone_title, challenge > 0 ? "Challenge Complete" : world().Texts().Get("levelcomplete"));
    // The total before this drive decides: at most one level per win.
    if (Level::GetTotalXP() > Level::GetLevel() * 3000) Level::SetLevel(Level::GetLevel() + 1);
    // Challenges 7 and 9 are tested first so that they keep the button even on a route above 3.
    // Routes 0 to 3 outside challenges 7, 9 and 10 leave it as it was.
    if (challenge == 7 || challenge == 9)
      Show(btn_next_route, true);
    else if (lesson > 3 || challenge == 10)
      Show(btn_next_route, false);
    SetText(jobdone_xp, std::to_string(xp_points));
    const int seconds = std::abs(total_played_seconds);
    SetText(jobdone_time, std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60));
    SetText(jobdone_passengers, std::to_string(tot_mistakes));

    // Must stay after the level test: at level 2 with 5500 stored, a drive worth 2000 makes 7500,
    // but the level rises only on the next win, when 7500 is above 6000.
    Level::SetTotalXP(Level::GetTotalXP() + xp_points);
    Level::SetTotalTime(Level::GetTotalTime() + total_played_seconds);
    Level::SetTotalJobsDone(Level::GetTotalJobsDone() + 1);
    if (vehicle) Level::SetTotalDistance(Level::GetTotalDistance() + vehicle->distance_in_game_km);

    Show(container_5coins, false);
    // An exam pays its 5 only while its entry is 1. Writing 2 comes after that test, so a repeated
    // pass pays nothing.
    if (route && route->exam) {
      if (Level::GetLevelInfo(map_id, lesson) == 1) {
        Show(container_5coins, true);
        Level::SetMoney(Level::GetMoney() + 5);
      }
      Level::SetLevelInfo(map_id, lesson, 2);
    } else if (challenge >= 1 && challenge <= 10) {
      if (auto info = LevelsInfo::Challenge(challenge)) {
        Level::SetLevelInfoForChallenges(info->scene.map, info->scene.level, 2);
        // Only an entry at 0 is raised to 1; one already won stays at 2.
        if (info->unlocks &&
            Level::GetLevelInfoForChallenges(info->unlocks->map, info->unlocks->level) == 0)
          Level::SetLevelInfoForChallenges(info->unlocks->map, info->unlocks->level, 1);
      }
    } else {
      Level::SetLevelInfo(map_id, lesson, 2);
      if (Level::GetLevelInfo(map_id, lesson + 1) == 0) Level::SetLevelInfo(map_id, lesson + 1, 1);
    }

    // Medals exist for routes 0 to 4 only. The stored medal can only improve: earning 2 after a 3
    // shows 2 but leaves 3 in the profile.
    if (lesson <= 4) {
      const int medal = LevelsInfo::MedalFor(xp_points, map_id, lesson);
      drive_medal = medal;
      Show(star_1, medal == 1);
      Show(star_2, medal == 2);
      Show(star_3, medal == 3);
      if (medal > Level::GetLevelStars(map_id, lesson)) Level::SetLevelStars(map_id, lesson, medal);
    }
    if (sound_jobdone) sound_jobdone->Play();
  } else {
    // A fail changes only the screen: no points, totals or unlocks reach the profile.
    if (challenge > 0) {
      SetText(jobdone_title, "Challenge Fail");
      Show(container_fail_for_challenges, true);
      if (auto info = LevelsInfo::Challenge(challenge)) SetText(job_fail_name, std::string(info->name));
    } else {
      SetText(jobdone_title, world().Texts().Get("levelfail"));
      Show(container_fail, true);
    }
    Show(btn_next_route, false);
  }
  HideMainPanels(false);
  Show(Panel_JobDone, true);
  anypanel_open = true;

  // The vehicle stops where it is.
  if (vehicle && vehicle->rigidbody) {
    vehicle->rigidbody->SetVelocity({});
    vehicle->rigidbody->SetKinematic(true);
  }
  // The controls stay like this until CloseResult releases them.
  if (vController) {
    vController->brakeValue = 1;
    vController->handbrakeValue = 1;
    vController->gas = 0;
  }
  engine::log::Info(std::string(win ? "The drive is won with " : "The drive is failed with ") +
                    std::to_string(xp_points) + " points and " + std::to_string(tot_mistakes) +
                    " mistakes");
}

// JobComplete has already added the points once, so adding them again doubles them: 1800 points
// add 3600 in total. Call it once per win, as xp_points is not changed.
void MainGameplay::DoubleXP() {
  Level::SetTotalXP(Level::GetTotalXP() + xp_points);
  SetText(jobdone_xp, std::to_string(xp_points * 2));
}

void MainGameplay::NextRoute() {
  const int challenge = Level::GetChallengeType();
  if (challenge >= 1 && challenge <= 9) {
    const auto info = LevelsInfo::Challenge(challenge);
    // Without a follow-up the route stays the same and the scene is simply loaded again.
    if (info && info->unlocks) {
      Level::SetMap(info->unlocks->map);
      Level::map_id = info->unlocks->map;
      Level::route = info->unlocks->level;
      if (Level::GetLevelInfoForChallenges(info->unlocks->map, info->unlocks->level) == 0)
        Level::SetLevelInfoForChallenges(info->unlocks->map, info->unlocks->level, 1);
    }
  } else {
    Level::route += 1;
    Level::loadGame = 1;
  }
  // Time scale belongs to the clock, so it is set back to normal before the load.
  world().clock().SetTimeScale(1);
  world().LoadScene("LoadGameplay");
}

void MainGameplay::RestartRoute() {
  // A multiplayer restart goes back to the menu (the room is left there).
  Level::loadGame = Level::multiplayer == 1 ? 0 : 1;
  world().clock().SetTimeScale(1);
  world().LoadScene("LoadGameplay");
}

void MainGameplay::ResultMainMenu() {
  if (Level::GetChallengeType() > 0) {
    // Must run before the type is set to 0, because it picks the display to close by that type.
    CloseAllChallengeContainers();
    Level::SetChallengeType(0);
  }
  MainMenu();
}

// Gives the vehicle back to the player from a standstill. The drive still counts as complete, so
// entering the finish again has no effect.
void MainGameplay::CloseResult() {
  Show(Panel_JobDone, false);
  anypanel_open = false;
  if (vController) {
    vController->brakeValue = 0;
    vController->handbrakeValue = 0;
    vController->gas = 0;
    vController->GearForward();
  }
  if (vehicle && vehicle->rigidbody) {
    vehicle->rigidbody->SetVelocity({});
    vehicle->rigidbody->SetKinematic(false);
  }
}
