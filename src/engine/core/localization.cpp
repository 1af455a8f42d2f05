/*
 * Keeps one table of texts per language and looks keys up in the current language, then in the
 * default one. LoadFolder passes each JSON file to LoadTable, which takes a table whole or not at
 * all. Loading or setting a language again replaces its table; nothing is merged.
 */
#include "platform/localization.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace engine {

int Localization::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With the error code argument, a bad path is reported through the result instead of an
  // exception.
  if (!fs::is_directory(folder, ec)) {
    log::Error("Language folder " + folder + " does not exist");
    return 0;
  }
  int loaded = 0;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the order of loading and of log messages the
  // same.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened fails without reaching its end. It is skipped and the others
    // still load.
    if (!in && !in.eof()) {
      log::Error("Language table " + path.string() + " couldn't be read");
      continue;
    }
    // The file name without its extension is the language: "de.json" fills table "de".
    if (LoadTable(path.stem().string(), text.str(), path.string())) ++loaded;
  }
  return loaded;
}

bool Localization::LoadTable(const std::string& language, std::string_view json_text,
                             const std::string& source) {
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::Error("Language table " + source + " is not a JSON object; skipped");
    return false;
  }
  // Filled on the side and moved in at the end, so a bad entry leaves the language's earlier table
  // as it was.
  std::map<std::string, std::string, std::less<>> table;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_string()) {
      log::Error("Language table " + source + ": key '" + it.key() +
                 "' is not a text; table skipped");
      return false;
    }
    table[it.key()] = it.value().get<std::string>();
  }
  tables_[language] = std::move(table);
  return true;
}

void Localization::SetTable(const std::string& language,
                            std::map<std::string, std::string> table) {
  // Copied entry by entry because the stored map has another comparator, one that lets find take a
  // string_view.
  tables_[language] = {table.begin(), table.end()};
}

std::vector<std::string> Localization::Languages() const {
  std::vector<std::string> out;
  for (const auto& [name, table] : tables_) out.push_back(name);
  return out;
}

bool Localization::HasKey(std::string_view key) const {
  for (const std::string* lang : {&language_}) {
    auto t = tables_.find(*lang);
    if (t != tables_.end() && t->second.find(key) != t->second.end()) return true;
  }
  auto en = tables_.find(kDefaultLanguage);
  return en != tables_.end() && en->second.find(key) != en->second.end();
}

std::string Localization::Get(std::string_view key) const {
  for (const char* lang : {language_.c_str(), kDefaultLanguage}) {
    auto t = tables_.find(lang);
    if (t == tables_.end()) continue;
    auto v = t->second.find(key);
    if (v != t->second.end()) return v->second;
  }
  // A text missing from both tables comes back as its own key.
  return std::string(key);
}

}  // namespace engine
