// The drive's message queue: every scored act and information is queued and shown one at
// a time, at most one every 2 s of game time. A red message counts as a mistake when it
// is shown, not when it is queued.
#pragma once

#include <deque>
#include <string>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ui.h"

class MainGameplay;

class Popup : public engine::Component {
 public:
  struct PopupTextEntry {
    std::string text;
    int color = 2;  // 0 red fault, 1 green good act, 2 blue information
  };

  MainGameplay* main = nullptr;               // counts the mistakes; found when not set
  engine::Label* label = nullptr;             // the message text
  engine::Widget* background = nullptr;       // tinted by the message kind
  engine::GameObject* container = nullptr;    // shown with its pop-up animation
  engine::AudioSource* sound_good = nullptr;
  engine::AudioSource* sound_fault = nullptr;

  // Queues a message; nothing is shown at once.
  void PopupText(const std::string& text, int color);
  // Hides the message container; the queue is kept.
  void HideWhenPaused();

  const std::deque<PopupTextEntry>& Queue() const { return queue_; }
  // The text shown last (empty before the first message).
  const std::string& Shown() const { return shown_; }
  int ShownColor() const { return shown_color_; }
  int ShownCount() const { return shown_count_; }

  void OnLateUpdate() override;

 private:
  void Show(const PopupTextEntry& entry);

  std::deque<PopupTextEntry> queue_;
  float last_shown_ = -1000;
  std::string shown_;
  int shown_color_ = -1;
  int shown_count_ = 0;
};
