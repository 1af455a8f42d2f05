// The promotion of the main menu: a short text of three comma-separated fields (the key
// of the counter of times shown, the link to open, the picture) and the picture it names.
// A local file beside the profile stands in for the download; a missing, empty or
// malformed text, or a picture that cannot be read, leaves no promotion for this visit.
#pragma once

#include <string>

#include "platform/component.h"

class FutureAd : public engine::Component {
 public:
  // Where the promotion text is read from; the scene sets it to DefaultSource().
  std::string source_path;

  // Filled once the text has arrived: empty while there is no promotion.
  std::string counter_key;
  std::string link;
  std::string picture_path;

  // The folder beside the profile the promotion file sits in; the program sets it to its
  // profile's folder, until then the default profile's folder.
  static void SetDataFolder(std::string folder);
  static std::string DataFolder();
  static std::string DefaultSource() { return DataFolder() + "/promotion.txt"; }

  // Reads the text and the picture; what fails leaves the fields empty.
  void Download();
  bool HasPicture() const { return has_picture_; }

  // The times shown, stored in the profile. The stored key is ours ("promo_" and the
  // promotion's key), so a promotion text can never name another fact of the profile.
  int Counter() const;
  void SetCounter(int value) const;

  void OnCreate() override { Download(); }

 private:
  bool has_picture_ = false;
};
